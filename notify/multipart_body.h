#pragma once
// multipart/form-data (RFC 7578) for the services that take a picture as an uploaded file.
#include <string>
#include <vector>

struct FormPart {
    std::string name;
    std::string value;
    std::string fileName;     // empty for a plain field
    std::string contentType;  // sent with a file ("image/jpeg")
};

struct MultipartBody {
    std::string boundary;
    std::string bytes;
    std::string ContentType() const { return "multipart/form-data; boundary=" + boundary; }
};

// The parts framed by a boundary that occurs in none of them (a JPEG can hold any bytes),
// each part with its Content-Disposition and, for a file, its Content-Type.
MultipartBody BuildMultipart(const std::vector<FormPart>& parts);
