// Each channel's requests for one stall notice, with the stuck screen and without, read back
// as the service would read them: method, path and query, Content-Type, and the body's JSON
// leaves, form fields or multipart parts. The expected values are written out here from the
// services' published formats, not derived with the program's own encoders.
#include "channel_requests.h"

#include <gtest/gtest.h>

#include "multipart_body.h"
#include "request_reader.h"
#include "sample_notice.h"

namespace {

using request_reader::Fields;
using request_reader::Part;

constexpr char kText[] =
    "TarnholdMoney：等待 105602 已 10 分钟（夜神模拟器）\n已完成 12 局，金币 444，用时 95 分钟\n2026-12-16 03:15";
constexpr char kServerChanDesp[] =
    "TarnholdMoney：等待 105602 已 10 分钟（夜神模拟器）\n\n已完成 12 局，金币 444，用时 95 分钟\n\n2026-12-16 03:15";
constexpr char kTitle[] = "TarnholdMoney：卡住了";
// A stand-in for a JPEG: its markers, a NUL, a CR LF, a quote and a backslash, and the
// multipart boundary's own stem, which the boundary then has to avoid.
const std::string kPicture("\xff\xd8\xff\xe0\x00\r\n--TarnholdMoneyPart\r\n\"\\\xff\xd9", 32);
// Base64 and MD5 of kPicture, made with another implementation.
constexpr char kPictureBase64[] = "/9j/4AANCi0tVGFybmhvbGRNb25leVBhcnQNCiJc/9k=";
constexpr char kPictureMd5[] = "4d96568fbf17d4ac90e45a435658674f";
// DingTalk's signature for this secret and time: base64 of HMAC-SHA256 of "time\nsecret",
// made with another implementation (decoded here; the query carries it percent-encoded).
constexpr char kDingSecret[] = "SEC0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcd";
constexpr int64_t kDingTime = 1797000000004;
constexpr char kDingSign[] = "nRXO1mtRpdyws7wmq4x9GMMCG/mOxcMbYne4X4+lm6w=";
constexpr char kDingSignInQuery[] = "nRXO1mtRpdyws7wmq4x9GMMCG%2FmOxcMbYne4X4%2Blm6w%3D";

constexpr char kJson[] = "application/json; charset=utf-8";
constexpr char kMultipart[] = "multipart/form-data";  // its boundary is read from the header

enum class Shape { Json, Form, Multipart, Raw };

struct Expected {
    const char* method;
    const char* path;
    Fields query;
    const char* contentType;
    Shape shape;
    Fields fields;                         // JSON leaves, form fields, or {"", raw body}
    std::vector<Part> parts = {};          // multipart, in order; a JSON part's value is read as jsonParts says
    std::map<std::string, Fields> jsonParts = {};
};

Notice StallNotice(bool withPicture) { return SampleStallNotice(withPicture ? kPicture : std::string()); }

const Fields kWebhookFields = {
    {"event", "stall_began"}, {"title", kTitle},       {"text", kText},  {"window", "夜神模拟器"},
    {"template", "105602"},   {"waited_seconds", "659"}, {"rounds", "12"}, {"coins", "444"},
    {"minutes", "95"},        {"time", "2026-12-16 03:15"}, {"cause", ""},
};

Fields With(Fields fields, const Fields& more) {
    fields.insert(more.begin(), more.end());
    return fields;
}

const Expected kWeComText = {"POST", "/cgi-bin/webhook/send", {{"key", "WKEY"}}, kJson, Shape::Json,
                             {{"msgtype", "text"}, {"text.content", kText}}};
const Expected kDingTalkText = {
    "POST", "/robot/send", {{"access_token", "DTOKEN"}, {"timestamp", "1797000000004"}, {"sign", kDingSign}},
    kJson,  Shape::Json,   {{"msgtype", "text"}, {"text.content", kText}}};
const Expected kDingTalkUnsigned = {"POST", "/robot/send", {{"access_token", "DTOKEN"}}, kJson, Shape::Json,
                                    {{"msgtype", "text"}, {"text.content", kText}}};
const Expected kServerChan = {"POST", "/SCTKEY.send", {}, "application/x-www-form-urlencoded", Shape::Form,
                              {{"title", kTitle}, {"desp", kServerChanDesp}}};
const Expected kBark = {"POST", "/BKEY", {}, kJson, Shape::Json,
                        {{"title", kTitle}, {"body", kText}, {"group", "TarnholdMoney"}}};
const Expected kTelegramText = {"POST", "/bot123:ABC/sendMessage", {}, kJson, Shape::Json,
                                {{"chat_id", "-1001"}, {"text", kText}}};
const Expected kTelegramPhoto = {"POST", "/bot123:ABC/sendPhoto", {}, kMultipart, Shape::Multipart, {},
                                 {{"chat_id", "", "", "-1001"},
                                  {"caption", "", "", kText},
                                  {"photo", "stuck.jpg", "image/jpeg", kPicture}}};

struct ChannelCase {
    const char* what;
    NotifyFileValues settings;
    std::vector<Expected> text;
    std::vector<Expected> picture;
};

const ChannelCase kChannels[] = {
    {"generic webhook",
     {"http://127.0.0.1:8080/hook?token=abc"},
     {{"POST", "/hook", {{"token", "abc"}}, kJson, Shape::Json, kWebhookFields}},
     {{"POST", "/hook", {{"token", "abc"}}, kJson, Shape::Json,
       With(kWebhookFields, {{"image_type", "image/jpeg"}, {"image_base64", kPictureBase64}})}}},
    {"wecom",
     {"https://qyapi.weixin.qq.com/cgi-bin/webhook/send?key=WKEY"},
     {kWeComText},
     {kWeComText,
      {"POST", "/cgi-bin/webhook/send", {{"key", "WKEY"}}, kJson, Shape::Json,
       {{"msgtype", "image"}, {"image.base64", kPictureBase64}, {"image.md5", kPictureMd5}}}}},
    {"dingtalk, signed",
     {"https://oapi.dingtalk.com/robot/send?access_token=DTOKEN", std::nullopt, std::nullopt, kDingSecret},
     {kDingTalkText},
     {kDingTalkText}},
    {"dingtalk, unsigned", {"https://oapi.dingtalk.com/robot/send?access_token=DTOKEN"}, {kDingTalkUnsigned},
     {kDingTalkUnsigned}},
    {"serverchan", {"https://sctapi.ftqq.com/SCTKEY.send"}, {kServerChan}, {kServerChan}},
    {"bark, the app's test address", {"https://api.day.app/BKEY/test"}, {kBark}, {kBark}},
    {"bark, the key alone", {"https://api.day.app/BKEY"}, {kBark}, {kBark}},
    {"telegram", {"https://api.telegram.org/bot123:ABC", std::nullopt, "-1001"}, {kTelegramText}, {kTelegramPhoto}},
    {"telegram, a method in the address", {"https://api.telegram.org/bot123:ABC/sendMessage", std::nullopt, "-1001"},
     {kTelegramText}, {kTelegramPhoto}},
    {"discord",
     {"https://discord.com/api/webhooks/1/DTOK"},
     {{"POST", "/api/webhooks/1/DTOK", {}, kJson, Shape::Json, {{"content", kText}}}},
     {{"POST", "/api/webhooks/1/DTOK", {}, kMultipart, Shape::Multipart, {},
       {{"payload_json", "", "application/json", ""}, {"files[0]", "stuck.jpg", "image/jpeg", kPicture}},
       {{"payload_json", {{"content", kText}, {"attachments.0.id", "0"}, {"attachments.0.filename", "stuck.jpg"}}}}}}},
    {"ntfy",
     {"https://ntfy.sh/TOPIC"},
     {{"POST", "/TOPIC", {{"title", kTitle}}, "text/plain; charset=utf-8", Shape::Raw, {{"", kText}}}},
     {{"PUT", "/TOPIC", {{"title", kTitle}, {"message", kText}, {"filename", "stuck.jpg"}}, "image/jpeg", Shape::Raw,
       {{"", kPicture}}}}},
    {"self-hosted ntfy by kind=",
     {"http://192.168.1.9:2586/TOPIC", "ntfy"},
     {{"POST", "/TOPIC", {{"title", kTitle}}, "text/plain; charset=utf-8", Shape::Raw, {{"", kText}}}},
     {{"PUT", "/TOPIC", {{"title", kTitle}, {"message", kText}, {"filename", "stuck.jpg"}}, "image/jpeg", Shape::Raw,
       {{"", kPicture}}}}},
};

void ExpectRequest(const HttpRequest& request, const Expected& expected, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(request.method, expected.method);
    const size_t question = request.target.find('?');
    EXPECT_EQ(request.target.substr(0, question), expected.path);
    const auto query = request_reader::FormFields(question == std::string::npos ? "" : request.target.substr(question + 1));
    ASSERT_TRUE(query) << request.target;
    EXPECT_EQ(*query, expected.query);
    ASSERT_EQ(request.headers.size(), 1u);
    EXPECT_EQ(request.headers[0].first, "Content-Type");
    const std::string& contentType = request.headers[0].second;
    switch (expected.shape) {
        case Shape::Json: {
            EXPECT_EQ(contentType, expected.contentType);
            const auto leaves = request_reader::JsonLeaves(request.body);
            ASSERT_TRUE(leaves) << request.body.substr(0, 300);
            EXPECT_EQ(*leaves, expected.fields);
            break;
        }
        case Shape::Form: {
            EXPECT_EQ(contentType, expected.contentType);
            const auto fields = request_reader::FormFields(request.body);
            ASSERT_TRUE(fields) << request.body;
            EXPECT_EQ(*fields, expected.fields);
            break;
        }
        case Shape::Raw:
            EXPECT_EQ(contentType, expected.contentType);
            EXPECT_EQ(request.body, expected.fields.at(""));
            break;
        case Shape::Multipart: {
            const std::string prefix = std::string(kMultipart) + "; boundary=";
            ASSERT_EQ(contentType.rfind(prefix, 0), 0u) << contentType;
            const std::string boundary = contentType.substr(prefix.size());
            ASSERT_FALSE(boundary.empty());
            auto parts = request_reader::MultipartParts(request.body, boundary);
            ASSERT_TRUE(parts) << request.body;
            ASSERT_EQ(parts->size(), expected.parts.size());
            for (size_t i = 0; i < parts->size(); ++i) {
                Part& part = (*parts)[i];
                EXPECT_EQ(part.value.find(boundary), std::string::npos) << part.name;
                if (const auto json = expected.jsonParts.find(part.name); json != expected.jsonParts.end()) {
                    const auto leaves = request_reader::JsonLeaves(part.value);
                    ASSERT_TRUE(leaves) << part.value;
                    EXPECT_EQ(*leaves, json->second) << part.name;
                    part.value.clear();
                }
                EXPECT_EQ(part, expected.parts[i]) << "part " << i << " " << part.name;
            }
            break;
        }
    }
}

TEST(ChannelRequests, EachChannelWithAndWithoutPicture) {
    for (const ChannelCase& c : kChannels) {
        std::vector<std::string> notes;
        const NotifySettings settings = ResolveNotifySettings(c.settings, notes);
        ASSERT_TRUE(settings.channel) << c.what << (notes.empty() ? "" : ": " + notes.front());
        for (const bool withPicture : {false, true}) {
            const std::vector<HttpRequest> requests =
                BuildChannelRequests(*settings.channel, StallNotice(withPicture), kDingTime);
            const std::vector<Expected>& expected = withPicture ? c.picture : c.text;
            ASSERT_EQ(requests.size(), expected.size()) << c.what << (withPicture ? ", picture" : ", text");
            for (size_t i = 0; i < requests.size(); ++i)
                ExpectRequest(requests[i], expected[i],
                              std::string(c.what) + (withPicture ? ", picture" : ", text") + ", request " +
                                  std::to_string(i));
        }
    }
}

// The signature as DingTalk's query carries it: '+', '/' and '=' of base64 percent-encoded.
TEST(ChannelRequests, DingTalkSignatureInTheQuery) {
    EXPECT_EQ(DingTalkSign(kDingTime, kDingSecret), kDingSignInQuery);
    std::vector<std::string> notes;
    const NotifySettings settings = ResolveNotifySettings(
        {"https://oapi.dingtalk.com/robot/send?access_token=DTOKEN", std::nullopt, std::nullopt, kDingSecret}, notes);
    ASSERT_TRUE(settings.channel);
    const std::vector<HttpRequest> requests = BuildChannelRequests(*settings.channel, StallNotice(false), kDingTime);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target,
              std::string("/robot/send?access_token=DTOKEN&timestamp=1797000000004&sign=") + kDingSignInQuery);
    // Only the signature travels; the secret itself never leaves the settings file.
    EXPECT_EQ(requests[0].target.find("SEC0123"), std::string::npos);
    EXPECT_EQ(requests[0].body.find("SEC0123"), std::string::npos);
}

// Services with a length limit get the text cut at a character, never inside one.
TEST(ChannelRequests, LongTextsAreCutAtCharacters) {
    Notice notice = StallNotice(true);
    notice.kind = NoticeKind::Fault;
    notice.cause = "卡" + std::string(2500, 'y');
    struct Case {
        const char* url;
        const char* chatId;
        size_t limit;
    };
    const Case cases[] = {
        {"https://api.telegram.org/bot1:A", "7", 1024},
        {"https://discord.com/api/webhooks/1/T", nullptr, 2000},
    };
    for (const Case& c : cases) {
        std::vector<std::string> notes;
        const NotifySettings settings =
            ResolveNotifySettings({c.url, std::nullopt, c.chatId ? std::optional<std::string>(c.chatId) : std::nullopt},
                                  notes);
        ASSERT_TRUE(settings.channel) << c.url;
        const std::vector<HttpRequest> requests = BuildChannelRequests(*settings.channel, notice, 0);
        ASSERT_EQ(requests.size(), 1u);
        const std::string type = requests[0].headers.at(0).second;
        const auto parts = request_reader::MultipartParts(requests[0].body, type.substr(type.find('=') + 1));
        ASSERT_TRUE(parts) << c.url;
        // Telegram's caption is its second part; Discord's content is inside its first.
        std::string text = (*parts)[1].value;
        if (parts->front().name == "payload_json") {
            const auto leaves = request_reader::JsonLeaves(parts->front().value);
            ASSERT_TRUE(leaves) << c.url;
            text = leaves->at("content");
        }
        // "TarnholdMoney：运行因故障结束：卡" is 23 characters, then the y's up to the limit.
        const std::string head = "TarnholdMoney：运行因故障结束：卡";
        ASSERT_EQ(text.rfind(head, 0), 0u) << c.url;
        EXPECT_EQ(text.substr(head.size()), std::string(c.limit - 23, 'y')) << c.url;
    }
}

TEST(ChannelRequests, MultipartBoundaryAvoidsEveryPart) {
    const std::vector<FormPart> parts = {{"a", "--TarnholdMoneyPart", "", ""},
                                         {"b", "TarnholdMoneyPart1 TarnholdMoneyPart2", "b.bin", "application/octet-stream"}};
    const MultipartBody body = BuildMultipart(parts);
    EXPECT_EQ(body.boundary, "TarnholdMoneyPart3");
    const auto read = request_reader::MultipartParts(body.bytes, body.boundary);
    ASSERT_TRUE(read);
    const std::vector<Part> expected = {{"a", "", "", "--TarnholdMoneyPart"},
                                        {"b", "b.bin", "application/octet-stream", "TarnholdMoneyPart1 TarnholdMoneyPart2"}};
    EXPECT_EQ(*read, expected);
}

}  // namespace
