#include "service_answer.h"

#include <cstdint>
#include <map>
#include <optional>

namespace {

constexpr size_t kQuoteLimit = 160;  // bytes of the service's own text a reason quotes

// A JSON object's top-level members: strings decoded, numbers, true, false and null as
// written; nested objects and arrays skipped. Null when the text is not one JSON object.
class TopLevelReader {
public:
    explicit TopLevelReader(const std::string& text) : text_(text) {}

    std::optional<std::map<std::string, std::string>> Members() {
        std::map<std::string, std::string> members;
        SkipSpace();
        if (!Take('{')) return std::nullopt;
        SkipSpace();
        if (Take('}')) return Finished(members);
        for (;;) {
            SkipSpace();
            std::string name;
            if (!String(name)) return std::nullopt;
            SkipSpace();
            if (!Take(':')) return std::nullopt;
            SkipSpace();
            std::string value;
            if (!Value(value)) return std::nullopt;
            members[name] = value;
            SkipSpace();
            if (Take('}')) return Finished(members);
            if (!Take(',')) return std::nullopt;
        }
    }

private:
    std::optional<std::map<std::string, std::string>> Finished(std::map<std::string, std::string>& members) {
        SkipSpace();
        if (at_ != text_.size()) return std::nullopt;
        return members;
    }
    void SkipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }
    bool Take(char c) {
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    static void AppendUtf8(std::string& out, uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xc0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3f));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xe0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (code & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (code & 0x3f));
        }
    }
    bool Hex4(uint32_t& code) {
        if (at_ + 4 > text_.size()) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            code <<= 4;
            if (c >= '0' && c <= '9') code |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') code |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') code |= static_cast<uint32_t>(c - 'A' + 10);
            else return false;
        }
        return true;
    }
    bool String(std::string& value) {
        if (!Take('"')) return false;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            if (c != '\\') {
                value += c;
                continue;
            }
            if (at_ >= text_.size()) return false;
            const char e = text_[at_++];
            switch (e) {
                case '"': value += '"'; break;
                case '\\': value += '\\'; break;
                case '/': value += '/'; break;
                case 'b': value += '\b'; break;
                case 'f': value += '\f'; break;
                case 'n': value += '\n'; break;
                case 'r': value += '\r'; break;
                case 't': value += '\t'; break;
                case 'u': {
                    uint32_t code = 0;
                    if (!Hex4(code)) return false;
                    if (code >= 0xd800 && code < 0xdc00 && text_.compare(at_, 2, "\\u") == 0) {
                        at_ += 2;
                        uint32_t low = 0;
                        if (!Hex4(low) || low < 0xdc00 || low >= 0xe000) return false;
                        code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
                    }
                    AppendUtf8(value, code);
                    break;
                }
                default: return false;
            }
        }
        return false;
    }
    // Skips a nested object or array, strings inside it included.
    bool SkipNested() {
        int depth = 0;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '"') {
                std::string ignored;
                if (!String(ignored)) return false;
                continue;
            }
            ++at_;
            if (c == '{' || c == '[') ++depth;
            if ((c == '}' || c == ']') && --depth == 0) return true;
        }
        return false;
    }
    bool Value(std::string& value) {
        if (at_ >= text_.size()) return false;
        const char c = text_[at_];
        if (c == '"') return String(value);
        if (c == '{' || c == '[') return SkipNested();
        const size_t start = at_;
        while (at_ < text_.size() && std::string("-+.0123456789eEtruefalsn").find(text_[at_]) != std::string::npos) ++at_;
        value = text_.substr(start, at_ - start);
        return at_ > start;
    }

    const std::string& text_;
    size_t at_ = 0;
};

// The first line of `text`, trimmed and cut to kQuoteLimit bytes (never inside a UTF-8
// sequence), control characters dropped.
std::string OneShortLine(const std::string& text) {
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\r' || text[start] == '\n' || text[start] == '\t'))
        ++start;
    std::string line;
    for (size_t i = start; i < text.size() && text[i] != '\n' && text[i] != '\r'; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x20) line += text[i];
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.size() <= kQuoteLimit) return line;
    size_t cut = kQuoteLimit;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xc0) == 0x80) --cut;
    return line.substr(0, cut) + "…";
}

struct AnswerFields {
    const char* code;     // the service's own result code, or null
    const char* message;  // its words for it
};

// Where each service puts its result code and its words in an answer.
AnswerFields FieldsOf(ChannelKind kind) {
    switch (kind) {
        case ChannelKind::WeCom:
        case ChannelKind::DingTalk: return {"errcode", "errmsg"};
        case ChannelKind::ServerChan:
        case ChannelKind::Bark:
        case ChannelKind::Discord: return {"code", "message"};
        case ChannelKind::Telegram: return {"error_code", "description"};
        case ChannelKind::Ntfy: return {"code", "error"};
        case ChannelKind::Webhook: break;
    }
    return {nullptr, "message"};
}

std::string Member(const std::map<std::string, std::string>& members, const char* name) {
    if (!name) return {};
    const auto found = members.find(name);
    return found == members.end() ? std::string() : found->second;
}

// The service's own account of an answer: "errcode 93000: invalid webhook url", a JSON
// error's words, or a plain-text body's first line; empty when the body says nothing
// readable (an HTML error page, nothing at all).
std::string ServiceWords(ChannelKind kind, const std::string& body) {
    if (const auto members = TopLevelReader(body).Members()) {
        const AnswerFields fields = FieldsOf(kind);
        std::string words = Member(*members, fields.message);
        if (words.empty() && kind == ChannelKind::Webhook) words = Member(*members, "error");
        const std::string code = Member(*members, fields.code);
        if (!code.empty()) words = std::string(fields.code) + " " + code + (words.empty() ? "" : ": " + words);
        return OneShortLine(words);
    }
    const std::string line = OneShortLine(body);
    if (line.empty() || line[0] == '<' || line[0] == '{' || line[0] == '[') return {};
    return line;
}

// A 2xx answer that the service itself marks as refused: the reason, or empty when it
// took the notice.
std::optional<std::string> RefusedInBody(ChannelKind kind, const std::string& body) {
    const auto members = TopLevelReader(body).Members();
    // Plain pointers: i686 GCC 12 at -O3 takes string assignments here for overlapping
    // copies (-Werror=restrict).
    const char* expected = nullptr;
    const char* field = nullptr;
    switch (kind) {
        case ChannelKind::WeCom:
        case ChannelKind::DingTalk: field = "errcode", expected = "0"; break;
        case ChannelKind::ServerChan: field = "code", expected = "0"; break;
        case ChannelKind::Bark: field = "code", expected = "200"; break;
        case ChannelKind::Telegram: field = "ok", expected = "true"; break;
        case ChannelKind::Discord:
        case ChannelKind::Ntfy:
        case ChannelKind::Webhook: return std::nullopt;
    }
    if (!members || !members->count(field)) {
        const std::string line = OneShortLine(body);
        return "服务的应答无法识别" + (line.empty() ? std::string() : "：" + line);
    }
    if (members->at(field) == expected) return std::nullopt;
    const std::string words = ServiceWords(kind, body);
    return "服务未接受" + (words.empty() ? std::string() : "：" + words);
}

void ReplaceAll(std::string& text, const std::string& secret) {
    if (secret.size() < 4) return;  // too short to be a key, and would mangle the text
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
        text.replace(at, secret.size(), "…");
}

}  // namespace

ServiceAnswer JudgeServiceAnswer(ChannelKind kind, int status, const std::string& body) {
    if (status < 200 || status > 299) {
        const std::string words = ServiceWords(kind, body);
        return {false, "HTTP " + std::to_string(status) + (words.empty() ? "" : "：" + words)};
    }
    if (const auto refused = RefusedInBody(kind, body)) return {false, *refused};
    return {true, {}};
}

std::string WithoutSecrets(std::string text, const Channel& channel) {
    ReplaceAll(text, channel.secret);
    ReplaceAll(text, channel.chatId);
    // Every piece of the path and the query that could hold a key (a folder between
    // slashes, a value after '='), but the services' own path words, which say nothing and
    // would mangle ordinary words of an error text.
    static const char* const kServiceWords[] = {"cgi-bin", "webhook", "webhooks", "robot", "send", "api",
                                                "sendMessage", "sendPhoto", "access_token", "key"};
    const std::string& target = channel.parts.target;
    size_t start = 0;
    for (size_t i = 0; i <= target.size(); ++i) {
        if (i < target.size() && target[i] != '/' && target[i] != '?' && target[i] != '&' && target[i] != '=') continue;
        const std::string piece = target.substr(start, i - start);
        start = i + 1;
        bool serviceWord = false;
        for (const char* word : kServiceWords) serviceWord = serviceWord || piece == word;
        if (!serviceWord) ReplaceAll(text, piece);
    }
    return text;
}
