#pragma once
// The encodings the push services' requests are written in: JSON strings, base64,
// URL (percent) encoding and lower-case hex. Bytes in, text out; UTF-8 passes through.
#include <string>
#include <string_view>

// A JSON string literal with its quotes: '"' and '\' escaped, control characters as
// \n, \r, \t or \u00XX, every other byte (UTF-8 included) as it is.
std::string JsonString(std::string_view text);

// RFC 4648 base64 with padding.
std::string Base64(std::string_view bytes);

// Every byte but the unreserved letters, digits and "-._~" as %XX, so the result is safe
// in a query and in an application/x-www-form-urlencoded body.
std::string UrlEncoded(std::string_view text);

std::string Hex(std::string_view bytes);
