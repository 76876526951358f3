#include "channel_requests.h"

#include "digests.h"
#include "multipart_body.h"
#include "text_encodings.h"

namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

constexpr char kJson[] = "application/json; charset=utf-8";
constexpr char kForm[] = "application/x-www-form-urlencoded";
constexpr char kJpeg[] = "image/jpeg";
constexpr size_t kTelegramCaptionLimit = 1024;  // characters, as the Bot API documents
constexpr size_t kDiscordContentLimit = 2000;

// `text` cut to at most `limit` characters, never inside a UTF-8 sequence.
std::string CutToCharacters(const std::string& text, size_t limit) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xc0) == 0x80) continue;
        if (characters++ == limit) return text.substr(0, i);
    }
    return text;
}

// The path's first folder ("/KEY" of "/KEY/anything"): a Bark key, a Telegram bot.
std::string FirstFolder(const std::string& target) {
    const size_t end = target.find_first_of("/?", 1);
    return target.substr(0, end);
}

std::string WithQuery(const std::string& target, const std::string& query) {
    return target + (target.find('?') == std::string::npos ? "?" : "&") + query;
}

HttpRequest JsonPost(const std::string& target, const std::string& json) {
    return {"POST", target, {{"Content-Type", kJson}}, json};
}

HttpRequest MultipartPost(const std::string& target, const std::vector<FormPart>& parts) {
    const MultipartBody body = BuildMultipart(parts);
    return {"POST", target, {{"Content-Type", body.ContentType()}}, body.bytes};
}

// Generic webhook: one JSON object with every field of the notice; the picture, when there
// is one, as base64 beside its type.
std::vector<HttpRequest> Webhook(const Channel& channel, const Notice& notice) {
    std::string json = "{\"event\":" + JsonString(NoticeEventName(notice.kind));
    json += ",\"title\":" + JsonString(NoticeTitle(notice));
    json += ",\"text\":" + JsonString(NoticeText(notice));
    json += ",\"window\":" + JsonString(notice.windowTitle);
    json += ",\"template\":" + JsonString(notice.templateName);
    json += ",\"waited_seconds\":" + std::to_string(notice.waitedSeconds);
    json += ",\"rounds\":" + std::to_string(notice.rounds);
    json += ",\"coins\":" + std::to_string(notice.coins);
    json += ",\"minutes\":" + std::to_string(notice.minutes);
    json += ",\"time\":" + JsonString(notice.localTime);
    json += ",\"cause\":" + JsonString(notice.cause);
    if (!notice.jpeg.empty()) {
        json += ",\"image_type\":" + JsonString(kJpeg);
        json += ",\"image_base64\":" + JsonString(Base64(notice.jpeg));
    }
    json += "}";
    return {JsonPost(channel.parts.target, json)};
}

// WeCom group bot: msgtype "text" with text.content; a picture is a second message,
// msgtype "image" with image.base64 and image.md5 (of the bytes before base64).
std::vector<HttpRequest> WeCom(const Channel& channel, const Notice& notice) {
    std::vector<HttpRequest> requests = {JsonPost(
        channel.parts.target, "{\"msgtype\":\"text\",\"text\":{\"content\":" + JsonString(NoticeText(notice)) + "}}")};
    if (!notice.jpeg.empty())
        requests.push_back(JsonPost(channel.parts.target, "{\"msgtype\":\"image\",\"image\":{\"base64\":" +
                                                              JsonString(Base64(notice.jpeg)) + ",\"md5\":" +
                                                              JsonString(Hex(Md5(notice.jpeg))) + "}}"));
    return requests;
}

// DingTalk group bot: msgtype "text" with text.content; a signed bot also takes timestamp
// and sign in the query.
std::vector<HttpRequest> DingTalk(const Channel& channel, const Notice& notice, int64_t unixMs) {
    std::string target = channel.parts.target;
    if (!channel.secret.empty())
        target = WithQuery(target, "timestamp=" + std::to_string(unixMs) + "&sign=" + DingTalkSign(unixMs, channel.secret));
    return {JsonPost(target, "{\"msgtype\":\"text\",\"text\":{\"content\":" + JsonString(NoticeText(notice)) + "}}")};
}

// ServerChan: a form with title and desp; desp is Markdown, where a line break needs an
// empty line.
std::vector<HttpRequest> ServerChan(const Channel& channel, const Notice& notice) {
    std::string desp;
    for (char c : NoticeText(notice)) desp += c == '\n' ? std::string("\n\n") : std::string(1, c);
    return {{"POST",
             channel.parts.target,
             {{"Content-Type", kForm}},
             "title=" + UrlEncoded(NoticeTitle(notice)) + "&desp=" + UrlEncoded(desp)}};
}

// Bark: a POST to /:key with the same names as the address form, title and body, and a
// group so the program's notices gather together.
std::vector<HttpRequest> Bark(const Channel& channel, const Notice& notice) {
    return {JsonPost(FirstFolder(channel.parts.target), "{\"title\":" + JsonString(NoticeTitle(notice)) +
                                                            ",\"body\":" + JsonString(NoticeText(notice)) +
                                                            ",\"group\":\"TarnholdMoney\"}")};
}

// Telegram Bot API: sendMessage with chat_id and text; sendPhoto as multipart/form-data
// with chat_id, caption and the photo file.
std::vector<HttpRequest> Telegram(const Channel& channel, const Notice& notice) {
    const std::string bot = FirstFolder(channel.parts.target);
    if (notice.jpeg.empty())
        return {JsonPost(bot + "/sendMessage", "{\"chat_id\":" + JsonString(channel.chatId) +
                                                   ",\"text\":" + JsonString(NoticeText(notice)) + "}")};
    return {MultipartPost(bot + "/sendPhoto", {{"chat_id", channel.chatId, "", ""},
                                               {"caption", CutToCharacters(NoticeText(notice), kTelegramCaptionLimit), "", ""},
                                               {"photo", notice.jpeg, kPictureFileName, kJpeg}})};
}

// Discord webhook: JSON with content; with a file, multipart/form-data with payload_json
// (content and the attachments list naming the file) and files[0].
std::vector<HttpRequest> Discord(const Channel& channel, const Notice& notice) {
    const std::string content = JsonString(CutToCharacters(NoticeText(notice), kDiscordContentLimit));
    if (notice.jpeg.empty()) return {JsonPost(channel.parts.target, "{\"content\":" + content + "}")};
    const std::string payload = "{\"content\":" + content + ",\"attachments\":[{\"id\":0,\"filename\":" +
                                JsonString(kPictureFileName) + "}]}";
    return {MultipartPost(channel.parts.target, {{"payload_json", payload, "", "application/json"},
                                                 {"files[0]", notice.jpeg, kPictureFileName, kJpeg}})};
}

// ntfy: the message as the body of a POST to the topic; a picture is the body of a PUT
// instead, with the message, title and file name as the query's message, title and
// filename (the query form of ntfy's headers, which carries UTF-8 where a header may not).
std::vector<HttpRequest> Ntfy(const Channel& channel, const Notice& notice) {
    const std::string title = "title=" + UrlEncoded(NoticeTitle(notice));
    if (notice.jpeg.empty())
        return {{"POST", WithQuery(channel.parts.target, title), {{"Content-Type", "text/plain; charset=utf-8"}},
                 NoticeText(notice)}};
    const std::string query = title + "&message=" + UrlEncoded(NoticeText(notice)) + "&filename=" + kPictureFileName;
    return {{"PUT", WithQuery(channel.parts.target, query), {{"Content-Type", kJpeg}}, notice.jpeg}};
}

}  // namespace

std::string DingTalkSign(int64_t unixMs, const std::string& secret) {
    return UrlEncoded(Base64(HmacSha256(secret, std::to_string(unixMs) + "\n" + secret)));
}

std::vector<HttpRequest> BuildChannelRequests(const Channel& channel, const Notice& notice, int64_t unixMs) {
    switch (channel.kind) {
        case ChannelKind::WeCom: return WeCom(channel, notice);
        case ChannelKind::DingTalk: return DingTalk(channel, notice, unixMs);
        case ChannelKind::ServerChan: return ServerChan(channel, notice);
        case ChannelKind::Bark: return Bark(channel, notice);
        case ChannelKind::Telegram: return Telegram(channel, notice);
        case ChannelKind::Discord: return Discord(channel, notice);
        case ChannelKind::Ntfy: return Ntfy(channel, notice);
        case ChannelKind::Webhook: break;
    }
    return Webhook(channel, notice);
}
