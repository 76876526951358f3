#pragma once
// Reading a request's body back as a service would: a JSON object's leaves by their dotted
// path ("text.content", "attachments.0.id"), a form's or a query's fields percent-decoded,
// a multipart body's parts. Strict: anything malformed fails the read, so a test also
// learns that the body parses.
#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace request_reader {

using Fields = std::map<std::string, std::string>;

class JsonReader {
public:
    explicit JsonReader(const std::string& text) : text_(text) {}

    std::optional<Fields> Leaves() {
        Fields leaves;
        SkipSpace();
        if (!Value("", leaves)) return std::nullopt;
        SkipSpace();
        if (at_ != text_.size()) return std::nullopt;
        return leaves;
    }

private:
    void SkipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }
    static std::string Join(const std::string& path, const std::string& name) {
        return path.empty() ? name : path + "." + name;
    }
    bool Value(const std::string& path, Fields& leaves) {
        if (at_ >= text_.size()) return false;
        const char c = text_[at_];
        if (c == '{') return Object(path, leaves);
        if (c == '[') return Array(path, leaves);
        if (c == '"') {
            std::string value;
            if (!String(value)) return false;
            return leaves.emplace(path, value).second;
        }
        const size_t start = at_;
        while (at_ < text_.size() && std::string("-+.0123456789eEtruefalsn").find(text_[at_]) != std::string::npos) ++at_;
        if (at_ == start) return false;
        return leaves.emplace(path, text_.substr(start, at_ - start)).second;
    }
    bool Object(const std::string& path, Fields& leaves) {
        ++at_;
        SkipSpace();
        if (at_ < text_.size() && text_[at_] == '}') return ++at_, true;
        for (;;) {
            SkipSpace();
            std::string name;
            if (at_ >= text_.size() || text_[at_] != '"' || !String(name)) return false;
            SkipSpace();
            if (at_ >= text_.size() || text_[at_++] != ':') return false;
            SkipSpace();
            if (!Value(Join(path, name), leaves)) return false;
            SkipSpace();
            if (at_ >= text_.size()) return false;
            if (text_[at_] == '}') return ++at_, true;
            if (text_[at_++] != ',') return false;
        }
    }
    bool Array(const std::string& path, Fields& leaves) {
        ++at_;
        SkipSpace();
        if (at_ < text_.size() && text_[at_] == ']') return ++at_, true;
        for (int index = 0;; ++index) {
            SkipSpace();
            if (!Value(Join(path, std::to_string(index)), leaves)) return false;
            SkipSpace();
            if (at_ >= text_.size()) return false;
            if (text_[at_] == ']') return ++at_, true;
            if (text_[at_++] != ',') return false;
        }
    }
    bool String(std::string& value) {
        ++at_;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return false;  // raw control characters are not JSON
            if (c != '\\') {
                value += c;
                continue;
            }
            if (at_ >= text_.size()) return false;
            const char e = text_[at_++];
            const std::string simple = "\"\\/bfnrt";
            const std::string meant = "\"\\/\b\f\n\r\t";
            if (simple.find(e) != std::string::npos) {
                value += meant[simple.find(e)];
            } else if (e == 'u' && at_ + 4 <= text_.size()) {
                const unsigned code = std::stoul(text_.substr(at_, 4), nullptr, 16);
                at_ += 4;
                if (code >= 0x80) return false;  // the program escapes only control characters
                value += static_cast<char>(code);
            } else {
                return false;
            }
        }
        return false;
    }

    const std::string& text_;
    size_t at_ = 0;
};

inline std::optional<Fields> JsonLeaves(const std::string& text) { return JsonReader(text).Leaves(); }

inline std::optional<std::string> PercentDecoded(const std::string& text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i] == '+' ? ' ' : text[i];
            continue;
        }
        if (i + 2 >= text.size() || !isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !isxdigit(static_cast<unsigned char>(text[i + 2])))
            return std::nullopt;
        decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    return decoded;
}

// "a=1&b=2" as a form body or a query; a name twice or a bad escape fails.
inline std::optional<Fields> FormFields(const std::string& text) {
    Fields fields;
    if (text.empty()) return fields;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('&', start);
        const std::string pair = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const size_t equals = pair.find('=');
        if (equals == std::string::npos) return std::nullopt;
        const auto name = PercentDecoded(pair.substr(0, equals));
        const auto value = PercentDecoded(pair.substr(equals + 1));
        if (!name || !value || !fields.emplace(*name, *value).second) return std::nullopt;
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

struct Part {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string value;
    bool operator==(const Part&) const = default;
};

// The parts between "--boundary" lines, each with its Content-Disposition name (and
// filename) and Content-Type; the body must end with the closing "--boundary--".
inline std::optional<std::vector<Part>> MultipartParts(const std::string& body, const std::string& boundary) {
    const std::string delimiter = "--" + boundary;
    if (body.rfind(delimiter + "\r\n", 0) != 0) return std::nullopt;
    std::vector<Part> parts;
    size_t at = delimiter.size() + 2;
    for (;;) {
        const size_t headersEnd = body.find("\r\n\r\n", at);
        if (headersEnd == std::string::npos) return std::nullopt;
        Part part;
        const std::string headers = body.substr(at, headersEnd - at + 2);
        for (size_t line = 0; line < headers.size();) {
            const size_t eol = headers.find("\r\n", line);
            const std::string header = headers.substr(line, eol - line);
            line = eol + 2;
            const auto quoted = [&](const std::string& key) -> std::string {
                const size_t k = header.find("; " + key + "=\"");
                if (k == std::string::npos) return {};
                const size_t open = k + key.size() + 4;
                return header.substr(open, header.find('"', open) - open);
            };
            if (header.rfind("Content-Disposition: form-data", 0) == 0) {
                part.name = quoted("name");
                part.fileName = quoted("filename");
            } else if (header.rfind("Content-Type: ", 0) == 0) {
                part.contentType = header.substr(14);
            } else {
                return std::nullopt;
            }
        }
        const size_t valueStart = headersEnd + 4;
        const size_t next = body.find("\r\n" + delimiter, valueStart);
        if (next == std::string::npos) return std::nullopt;
        part.value = body.substr(valueStart, next - valueStart);
        parts.push_back(part);
        at = next + 2 + delimiter.size();
        if (body.compare(at, 4, "--\r\n") == 0 && at + 4 == body.size()) return parts;
        if (body.compare(at, 2, "\r\n") != 0) return std::nullopt;
        at += 2;
    }
}

}  // namespace request_reader
