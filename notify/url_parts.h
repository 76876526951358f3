#pragma once
// A channel's address taken apart for the sender (scheme, host, port, and the path with its
// query as sent on the request line) and shown cut short for the log, the title and message
// boxes: the key, token or topic of a push service lives in the path or the query, so what
// a user may see stops at the host.
#include <cstdint>
#include <optional>
#include <string>

struct UrlParts {
    bool https = true;
    std::string host;    // lower case, no port
    uint16_t port = 0;   // 443 or 80 when the address names none
    std::string target;  // "/path?query", at least "/"
};

// Only http:// and https:// with a host of letters, digits, dots and dashes (or a bracketed
// IPv6 literal), an optional port 1..65535, no user name or password, no fragment, and no
// space or control character anywhere: an address that is not plainly one server's is
// refused rather than guessed at.
std::optional<UrlParts> SplitUrl(const std::string& url);

// "https://qyapi.weixin.qq.com/…": scheme and host only (the port when it is not the
// scheme's own), whatever followed them left out. Text that is not an address shows as "…".
std::string RedactedUrl(const std::string& url);
