#include "url_parts.h"

#include <charconv>

namespace {

constexpr char kEllipsis[] = "…";

bool IsHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool IsIpv6Char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The scheme's length up to "://", with https told from http; 0 for any other scheme.
size_t SchemeLength(const std::string& url, bool& https) {
    const std::string head = Lower(url.substr(0, 8));
    if (head.rfind("https://", 0) == 0) {
        https = true;
        return 8;
    }
    if (head.rfind("http://", 0) == 0) {
        https = false;
        return 7;
    }
    return 0;
}

bool ValidHost(const std::string& host) {
    if (host.empty()) return false;
    if (host.front() == '[') {
        if (host.size() < 4 || host.back() != ']') return false;
        for (size_t i = 1; i + 1 < host.size(); ++i)
            if (!IsIpv6Char(host[i])) return false;
        return true;
    }
    if (host.front() == '.' || host.front() == '-' || host.back() == '-') return false;
    for (char c : host)
        if (!IsHostChar(c)) return false;
    return host.find("..") == std::string::npos;
}

}  // namespace

std::optional<UrlParts> SplitUrl(const std::string& url) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return std::nullopt;
    UrlParts parts;
    const size_t schemeLength = SchemeLength(url, parts.https);
    if (schemeLength == 0) return std::nullopt;
    const size_t authorityEnd = url.find_first_of("/?#", schemeLength);
    const std::string authority =
        url.substr(schemeLength, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - schemeLength);
    if (authority.find('@') != std::string::npos) return std::nullopt;
    if (url.find('#') != std::string::npos) return std::nullopt;
    // The port follows the last colon outside an IPv6 literal's brackets.
    const size_t closing = authority.rfind(']');
    const size_t colon = authority.rfind(':');
    std::string host = authority;
    parts.port = parts.https ? 443 : 80;
    if (colon != std::string::npos && (closing == std::string::npos || colon > closing)) {
        host = authority.substr(0, colon);
        const std::string port = authority.substr(colon + 1);
        unsigned value = 0;
        auto [end, status] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (port.empty() || status != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
            return std::nullopt;
        parts.port = static_cast<uint16_t>(value);
    }
    if (!ValidHost(host)) return std::nullopt;
    parts.host = Lower(host);
    // Appended piece by piece: i686 GCC 12 at -O3 takes a string built in front of another
    // for an overlapping copy (-Werror=restrict).
    std::string target(1, '/');
    if (authorityEnd != std::string::npos) target.append(url, url[authorityEnd] == '/' ? authorityEnd + 1 : authorityEnd);
    parts.target = std::move(target);
    return parts;
}

std::string RedactedUrl(const std::string& url) {
    const std::optional<UrlParts> parts = SplitUrl(url);
    if (!parts) return kEllipsis;
    std::string shown = parts->https ? "https://" : "http://";
    shown += parts->host;
    if (parts->port != (parts->https ? 443 : 80)) {
        shown += ':';
        shown += std::to_string(parts->port);
    }
    shown += '/';
    shown += kEllipsis;
    return shown;
}
