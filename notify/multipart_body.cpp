#include "multipart_body.h"

namespace {

constexpr char kBoundaryStem[] = "TarnholdMoneyPart";

bool OccursInAny(const std::string& boundary, const std::vector<FormPart>& parts) {
    for (const FormPart& part : parts)
        if (part.value.find(boundary) != std::string::npos || part.name.find(boundary) != std::string::npos ||
            part.fileName.find(boundary) != std::string::npos)
            return true;
    return false;
}

}  // namespace

MultipartBody BuildMultipart(const std::vector<FormPart>& parts) {
    MultipartBody body;
    // The stem alone, then with a growing number until no part holds it: the same parts
    // always give the same body.
    body.boundary = kBoundaryStem;
    for (unsigned n = 1; OccursInAny(body.boundary, parts); ++n) body.boundary = kBoundaryStem + std::to_string(n);
    for (const FormPart& part : parts) {
        body.bytes += "--" + body.boundary + "\r\n";
        body.bytes += "Content-Disposition: form-data; name=\"" + part.name + "\"";
        if (!part.fileName.empty()) body.bytes += "; filename=\"" + part.fileName + "\"";
        body.bytes += "\r\n";
        if (!part.contentType.empty()) body.bytes += "Content-Type: " + part.contentType + "\r\n";
        body.bytes += "\r\n" + part.value + "\r\n";
    }
    body.bytes += "--" + body.boundary + "--\r\n";
    return body;
}
