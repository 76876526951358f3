// The notice sender against a recording HTTP server on 127.0.0.1: one stall notice with a
// real JPEG through each kind of channel, read back as the service would read it; then the
// faults a user meets (a refused connection, a server error then success, a server that
// never answers, a service's own refusal, a full queue, the program closing while a notice
// hangs). No report line ever shows a secret part of the address.
#include "notice_sender.h"

#include <windows.h>
#include <bcrypt.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "jpeg_encoder.h"
#include "recording_server.h"
#include "request_reader.h"
#include "sample_notice.h"
#include "scoped.h"
#include "sent_picture.h"
#include "test_images.h"

namespace {

using namespace std::chrono_literals;
using request_reader::Fields;
using request_reader::Part;

constexpr int kPictureWidth = 160;
constexpr int kPictureHeight = 90;

// The report's lines as they come, from the sender's thread or the exit.
class ReportLines {
public:
    NoticeSender::Report Callback() {
        return [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
            changed_.notify_all();
        };
    }
    // True once `count` lines contain `text`.
    bool WaitFor(const std::string& text, size_t count = 1, int milliseconds = 30000) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return CountLocked(text) >= count; });
    }
    size_t Count(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        return CountLocked(text);
    }
    std::vector<std::string> All() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

private:
    size_t CountLocked(const std::string& text) const {
        size_t count = 0;
        for (const std::string& line : lines_) count += line.find(text) != std::string::npos;
        return count;
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

// A 160x90 picture, left half red and right half blue, as the program encodes a stuck screen.
std::string MakeJpeg() {
    std::vector<uint32_t> pixels(kPictureWidth * kPictureHeight);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = i % kPictureWidth < kPictureWidth / 2 ? 0xFF0000u : 0x0000FFu;
    return EncodeJpeg(pixels.data(), kPictureWidth, kPictureHeight, kStuckScreenJpegQuality);
}

std::string Base64Encoded(const std::string& bytes) {
    DWORD size = 0;
    const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
    const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    CryptBinaryToStringA(data, static_cast<DWORD>(bytes.size()), flags, nullptr, &size);
    std::string text(size, '\0');
    CryptBinaryToStringA(data, static_cast<DWORD>(bytes.size()), flags, text.data(), &size);
    text.resize(size);
    return text;
}

// A digest by the system's own CNG: MD5, or HMAC-SHA256 with a key.
std::string Digest(LPCWSTR algorithm, const std::string& data, const std::string& key = {}) {
    BCRYPT_ALG_HANDLE provider = nullptr;
    BCryptOpenAlgorithmProvider(&provider, algorithm, nullptr, key.empty() ? 0 : BCRYPT_ALG_HANDLE_HMAC_FLAG);
    BCRYPT_HASH_HANDLE hash = nullptr;
    BCryptCreateHash(provider, &hash, nullptr, 0, reinterpret_cast<PUCHAR>(const_cast<char*>(key.data())),
                     static_cast<ULONG>(key.size()), 0);
    BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(data.data())), static_cast<ULONG>(data.size()), 0);
    DWORD length = 0;
    ULONG got = 0;
    BCryptGetProperty(hash, BCRYPT_HASH_LENGTH, reinterpret_cast<PUCHAR>(&length), sizeof(length), &got, 0);
    std::string digest(length, '\0');
    BCryptFinishHash(hash, reinterpret_cast<PUCHAR>(digest.data()), length, 0);
    BCryptDestroyHash(hash);
    BCryptCloseAlgorithmProvider(provider, 0);
    return digest;
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) text += {digits[b >> 4], digits[b & 15]};
    return text;
}

Channel MakeChannel(const std::string& url, const std::string& kind, const std::string& chatId = {},
                    const std::string& secret = {}) {
    NotifyFileValues file;
    file.url = url;
    file.kind = kind;
    if (!chatId.empty()) file.chatId = chatId;
    if (!secret.empty()) file.secret = secret;
    std::vector<std::string> notes;
    const NotifySettings settings = ResolveNotifySettings(file, notes);
    EXPECT_TRUE(settings.channel.has_value()) << url;
    return settings.channel.value_or(Channel{});
}


// Every line the sender reported, none showing a secret part of the address.
void ExpectNoSecrets(const std::vector<std::string>& lines, const std::vector<std::string>& secrets) {
    for (const std::string& line : lines)
        for (const std::string& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

class NoticeSenderTest : public testing::Test {
protected:
    GdiplusSession gdiplus_;
};

// ---- One stall notice through each kind of channel ----

enum class Shape { Json, Form, Multipart, Raw };

struct ChannelCase {
    const char* name;
    std::string kind;
    std::string path;  // after the server's address: the key, token or topic in it
    std::vector<std::string> secrets;
    std::string chatId;
    std::string secret;
    ScriptedReply answer;
    // What the server must have received: the last request's method, target (DingTalk's
    // signed query is checked apart) and shape, with fields that must hold these values.
    std::string method;
    std::string target;
    Shape shape;
    std::string contentType;
    Fields fields;
    const char* pictureField;  // where the JPEG is: a JSON/form field (base64), a part, "body"; null: none
    size_t requests = 1;
};

constexpr char kText[] =
    "TarnholdMoney：等待 105602 已 10 分钟（夜神模拟器）\n已完成 12 局，金币 444，用时 95 分钟\n2026-12-16 03:15";
constexpr char kTitle[] = "TarnholdMoney：卡住了";
constexpr char kJson[] = "application/json; charset=utf-8";
constexpr char kDingSecret[] = "SECd1e2f3a4b5c6d7e8f9a0b1c2d3e4f5a6b7c8d9e0f1a2b3c4d5e6f7a8b9c0d1e2f3";

const ChannelCase kChannels[] = {
    {"Webhook", "webhook", "/hooks/tm-9f8e7d6c5b4a", {"tm-9f8e7d6c5b4a"}, "", "", ScriptedReply::Answer(200),
     "POST", "/hooks/tm-9f8e7d6c5b4a", Shape::Json, kJson,
     {{"event", "stall_began"}, {"title", kTitle}, {"text", kText}, {"window", "夜神模拟器"}, {"template", "105602"},
      {"waited_seconds", "659"}, {"rounds", "12"}, {"coins", "444"}, {"minutes", "95"}, {"time", "2026-12-16 03:15"},
      {"image_type", "image/jpeg"}},
     "image_base64"},
    {"WeCom", "wecom", "/cgi-bin/webhook/send?key=693a91f6-7a0b-4bc4-97a0-0ec2f1a5aaa1",
     {"693a91f6-7a0b-4bc4-97a0-0ec2f1a5aaa1"}, "", "", ScriptedReply::Answer(200, R"({"errcode":0,"errmsg":"ok"})"),
     "POST", "/cgi-bin/webhook/send?key=693a91f6-7a0b-4bc4-97a0-0ec2f1a5aaa1", Shape::Json, kJson,
     {{"msgtype", "image"}}, "image.base64", 2},
    {"DingTalk", "dingtalk", "/robot/send?access_token=0a1b2c3d4e5f60718293a4b5c6d7e8f9", {"0a1b2c3d4e5f60718293a4b5c6d7e8f9", kDingSecret},
     "", kDingSecret, ScriptedReply::Answer(200, R"({"errcode":0,"errmsg":"ok"})"),
     "POST", "", Shape::Json, kJson, {{"msgtype", "text"}, {"text.content", kText}}, nullptr},
    {"ServerChan", "serverchan", "/SCT123456TAbCdEfGhIjKlMn.send", {"SCT123456TAbCdEfGhIjKlMn"}, "", "",
     ScriptedReply::Answer(200, R"({"code":0,"message":"","data":{"pushid":"1"}})"),
     "POST", "/SCT123456TAbCdEfGhIjKlMn.send", Shape::Form, "application/x-www-form-urlencoded",
     {{"title", kTitle},
      {"desp", "TarnholdMoney：等待 105602 已 10 分钟（夜神模拟器）\n\n已完成 12 局，金币 444，用时 95 分钟\n\n2026-12-16 03:15"}},
     nullptr},
    {"Bark", "bark", "/Kq9xYzAbCdEfGh12/", {"Kq9xYzAbCdEfGh12"}, "", "",
     ScriptedReply::Answer(200, R"({"code":200,"message":"success","timestamp":1797000000})"),
     "POST", "/Kq9xYzAbCdEfGh12", Shape::Json, kJson, {{"title", kTitle}, {"body", kText}, {"group", "TarnholdMoney"}},
     nullptr},
    {"Telegram", "telegram", "/bot123456789:AAHdqTcvCH1vGWJxfSeofSAs0K5PALDsaw", {"123456789:AAHdqTcvCH1vGWJxfSeofSAs0K5PALDsaw"},
     "-1001234567", "", ScriptedReply::Answer(200, R"({"ok":true,"result":{"message_id":7}})"),
     "POST", "/bot123456789:AAHdqTcvCH1vGWJxfSeofSAs0K5PALDsaw/sendPhoto", Shape::Multipart, "multipart/form-data",
     {{"chat_id", "-1001234567"}, {"caption", kText}}, "photo"},
    {"Discord", "discord", "/api/webhooks/1184/Xb7Kq2LmNoPqRsTuVwXyZ", {"Xb7Kq2LmNoPqRsTuVwXyZ"}, "", "",
     ScriptedReply::Answer(204), "POST", "/api/webhooks/1184/Xb7Kq2LmNoPqRsTuVwXyZ", Shape::Multipart,
     "multipart/form-data", {{"payload_json", ""}}, "files[0]"},
    {"Ntfy", "ntfy", "/farm_alerts_x7q2", {"farm_alerts_x7q2"}, "", "",
     ScriptedReply::Answer(200, R"({"id":"sPs71M8A2T","event":"message"})"),
     "PUT", "", Shape::Raw, "image/jpeg", {{"title", kTitle}, {"message", kText}, {"filename", "stuck.jpg"}}, "body"},
};

// Names a row in the test's output rather than its bytes.
void PrintTo(const ChannelCase& c, std::ostream* out) { *out << c.name; }

class ChannelTableTest : public NoticeSenderTest, public testing::WithParamInterface<ChannelCase> {};

void ExpectPicture(const std::string& bytes, const std::string& jpeg) {
    EXPECT_EQ(bytes, jpeg);
    const engine::Image picture = DecodedPicture(bytes);
    ASSERT_EQ(picture.width, kPictureWidth);
    ASSERT_EQ(picture.height, kPictureHeight);
    const engine::Pixel left = picture.at(20, 45), right = picture.at(140, 45);
    EXPECT_GT((left >> 16) & 0xff, 200u);  // red half
    EXPECT_LT(left & 0xff, 60u);
    EXPECT_GT(right & 0xff, 200u);  // blue half
    EXPECT_LT((right >> 16) & 0xff, 60u);
}

TEST_P(ChannelTableTest, DeliversTheStallNoticeInTheServicesOwnFormat) {
    const ChannelCase& c = GetParam();
    const std::string jpeg = MakeJpeg();
    ASSERT_GT(jpeg.size(), 100u);
    RecordingServer server({}, c.answer);
    ReportLines lines;
    const int64_t before = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch()).count();
    {
        NoticeSender sender(MakeChannel(server.Address() + c.path, c.kind, c.chatId, c.secret), lines.Callback());
        sender.Post(SampleStallNotice(jpeg));
        ASSERT_TRUE(lines.WaitFor(": delivered")) << testing::PrintToString(lines.All());
    }
    const std::string address = "http://127.0.0.1:" + std::to_string(server.Port()) + "/…";
    EXPECT_EQ(lines.All(), std::vector<std::string>{"notice stall_began to " + c.kind + " " + address + ": delivered"});
    ExpectNoSecrets(lines.All(), c.secrets);

    const std::vector<RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), c.requests);
    const RecordedRequest& request = requests.back();
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.Header("Host"), "127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_EQ(request.Header("Content-Length"), std::to_string(request.body.size()));
    const std::string contentType = request.Header("Content-Type");
    EXPECT_EQ(contentType.substr(0, std::string(c.contentType).size()), c.contentType);

    std::string target = request.target;
    std::string query;
    if (c.kind == "dingtalk" || c.kind == "ntfy") {
        const size_t mark = target.find('?');
        ASSERT_NE(mark, std::string::npos);
        query = target.substr(mark + 1);
        target = target.substr(0, mark);
    }
    if (c.kind == "dingtalk") {
        EXPECT_EQ(target, "/robot/send");
        const auto fields = request_reader::FormFields(query);
        ASSERT_TRUE(fields.has_value()) << query;
        EXPECT_EQ(fields->at("access_token"), "0a1b2c3d4e5f60718293a4b5c6d7e8f9");
        const std::string time = fields->at("timestamp");
        const int64_t unixMs = std::stoll(time);
        EXPECT_GE(unixMs, before - 1000);  // the current time, as DingTalk requires
        EXPECT_LE(unixMs, before + 60000);
        EXPECT_EQ(fields->at("sign"), Base64Encoded(Digest(BCRYPT_SHA256_ALGORITHM, time + "\n" + kDingSecret, kDingSecret)));
        EXPECT_EQ(fields->count("secret"), 0u);
        EXPECT_EQ(request.target.find(kDingSecret), std::string::npos);
    } else if (c.kind == "ntfy") {
        EXPECT_EQ(target, "/farm_alerts_x7q2");
        const auto fields = request_reader::FormFields(query);
        ASSERT_TRUE(fields.has_value()) << query;
        for (const auto& [name, value] : c.fields) EXPECT_EQ(fields->at(name), value) << name;
    } else {
        EXPECT_EQ(target, c.target);
    }

    std::string picture;
    switch (c.shape) {
        case Shape::Json: {
            const auto leaves = request_reader::JsonLeaves(request.body);
            ASSERT_TRUE(leaves.has_value()) << request.body.substr(0, 200);
            for (const auto& [name, value] : c.fields) EXPECT_EQ(leaves->count(name) ? leaves->at(name) : "<none>", value) << name;
            if (c.pictureField) {
                picture = Base64Decoded(leaves->at(c.pictureField));
                if (c.kind == "wecom") {
                    EXPECT_EQ(leaves->at("image.md5"), Hex(Digest(BCRYPT_MD5_ALGORITHM, picture)));
                }
            }
            if (c.kind == "wecom") {  // the text went first, as its own message
                const auto text = request_reader::JsonLeaves(requests[0].body);
                ASSERT_TRUE(text.has_value());
                EXPECT_EQ(text->at("msgtype"), "text");
                EXPECT_EQ(text->at("text.content"), kText);
                EXPECT_EQ(requests[0].target, c.target);
            }
            break;
        }
        case Shape::Form: {
            const auto fields = request_reader::FormFields(request.body);
            ASSERT_TRUE(fields.has_value()) << request.body;
            EXPECT_EQ(*fields, c.fields);
            break;
        }
        case Shape::Multipart: {
            const size_t at = contentType.find("boundary=");
            ASSERT_NE(at, std::string::npos) << contentType;
            const auto parts = request_reader::MultipartParts(request.body, contentType.substr(at + 9));
            ASSERT_TRUE(parts.has_value());
            std::map<std::string, Part> byName;
            for (const Part& part : *parts) byName[part.name] = part;
            for (const auto& [name, value] : c.fields) {
                ASSERT_TRUE(byName.count(name)) << name;
                if (name == "payload_json") {
                    const auto payload = request_reader::JsonLeaves(byName[name].value);
                    ASSERT_TRUE(payload.has_value());
                    EXPECT_EQ(payload->at("content"), kText);
                    EXPECT_EQ(payload->at("attachments.0.filename"), "stuck.jpg");
                } else {
                    EXPECT_EQ(byName[name].value, value) << name;
                }
            }
            ASSERT_TRUE(byName.count(c.pictureField));
            EXPECT_EQ(byName[c.pictureField].fileName, "stuck.jpg");
            EXPECT_EQ(byName[c.pictureField].contentType, "image/jpeg");
            picture = byName[c.pictureField].value;
            break;
        }
        case Shape::Raw: picture = request.body; break;
    }
    if (c.pictureField) ExpectPicture(picture, jpeg);
}

INSTANTIATE_TEST_SUITE_P(Channels, ChannelTableTest, testing::ValuesIn(kChannels),
                         [](const testing::TestParamInfo<ChannelCase>& info) { return std::string(info.param.name); });

// ---- Faults ----

constexpr char kHookPath[] = "/hook/k3y5ecret9?token=t0ken77abc";
const std::vector<std::string> kHookSecrets = {"k3y5ecret9", "t0ken77abc"};

SendTiming ShortTiming() {
    SendTiming timing;
    timing.timeoutMs = 1500;
    timing.firstPauseMs = 300;
    timing.exitWaitMs = 1000;
    return timing;
}

Notice SmallNotice(NoticeKind kind) {
    Notice notice = SampleStallNotice();
    notice.kind = kind;
    return notice;
}

TEST_F(NoticeSenderTest, RefusedConnectionFailsAfterThreeTriesWithGrowingPauses) {
    const std::string address = "http://127.0.0.1:" + std::to_string(UnusedPort());
    ReportLines lines;
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration took{};
    {
        NoticeSender sender(MakeChannel(address + kHookPath, "webhook"), lines.Callback(), ShortTiming());
        sender.Post(SmallNotice(NoticeKind::Fault));
        ASSERT_TRUE(lines.WaitFor("failed after 3 tries"));
        took = std::chrono::steady_clock::now() - start;
    }
    const auto all = lines.All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].rfind("notice fault to webhook " + address + "/…: failed after 3 tries: ", 0), 0u) << all[0];
    EXPECT_NE(all[0].find("拒绝连接"), std::string::npos) << all[0];
    // 300 ms, then 600 ms: pauses that stayed at 300 ms would come to 600 ms in all.
    EXPECT_GE(took, 900ms);
    ExpectNoSecrets(all, kHookSecrets);
}

TEST_F(NoticeSenderTest, ServerErrorThenSuccessIsDeliveredOnTheSecondTry) {
    RecordingServer server({ScriptedReply::Answer(500, "database on fire")}, ScriptedReply::Answer(200, "ok"));
    ReportLines lines;
    {
        NoticeSender sender(MakeChannel(server.Address() + kHookPath, "webhook"), lines.Callback(), ShortTiming());
        sender.Post(SmallNotice(NoticeKind::StallOver));
        ASSERT_TRUE(lines.WaitFor(": delivered"));
    }
    const std::string address = "http://127.0.0.1:" + std::to_string(server.Port()) + "/…";
    EXPECT_EQ(lines.All(), std::vector<std::string>{"notice stall_over to webhook " + address + ": delivered"});
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body, requests[1].body);
    EXPECT_GE(requests[1].arrived - requests[0].arrived, 300ms);
}

TEST_F(NoticeSenderTest, ServerThatNeverAnswersTimesOutWithoutHoldingUpThePost) {
    RecordingServer server({}, ScriptedReply::Hang());
    ReportLines lines;
    SendTiming timing = ShortTiming();
    timing.timeoutMs = 800;
    timing.firstPauseMs = 100;
    NoticeSender sender(MakeChannel(server.Address() + kHookPath, "webhook"), lines.Callback(), timing);
    const auto start = std::chrono::steady_clock::now();
    sender.Post(SmallNotice(NoticeKind::StallBegan));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);  // queued, not sent, on the caller's thread
    ASSERT_TRUE(lines.WaitFor("failed after 3 tries")) << testing::PrintToString(lines.All());
    EXPECT_EQ(server.Requests().size(), 3u);
    const auto all = lines.All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NE(all[0].find("超时"), std::string::npos) << all[0];
    ExpectNoSecrets(all, kHookSecrets);
}

TEST_F(NoticeSenderTest, ServiceRefusalCarriesTheServicesErrorText) {
    RecordingServer server({ScriptedReply::Answer(403, R"({"errcode":93000,"errmsg":"invalid webhook url"})")});
    const Channel channel =
        MakeChannel(server.Address() + "/cgi-bin/webhook/send?key=693a91f6-7a0b-4bc4-97a0-0ec2f1a5aaa1", "wecom");
    const SendResult result = SendNoticeNow(channel, SmallNotice(NoticeKind::Test), ShortTiming());
    EXPECT_FALSE(result.delivered);
    EXPECT_EQ(result.reason, "HTTP 403：errcode 93000: invalid webhook url");
    ExpectNoSecrets({result.reason}, {"693a91f6-7a0b-4bc4-97a0-0ec2f1a5aaa1"});
    EXPECT_EQ(server.Requests().size(), 1u);  // one try, on the calling thread
}

TEST_F(NoticeSenderTest, ConnectionClosedWithoutAnAnswerIsSaidSo) {
    RecordingServer server({ScriptedReply::Close()});
    const SendResult result =
        SendNoticeNow(MakeChannel(server.Address() + kHookPath, "webhook"), SmallNotice(NoticeKind::Test), ShortTiming());
    EXPECT_FALSE(result.delivered);
    // Wine reports it as an invalid answer, Windows may as a broken connection.
    EXPECT_TRUE(result.reason == "服务器关闭了连接或应答不是 HTTP" || result.reason == "连接被服务器中断") << result.reason;
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(NoticeSenderTest, FullQueueDropsTheOldestAndSaysSo) {
    RecordingServer server({}, ScriptedReply::Hang());
    ReportLines lines;
    SendTiming timing = ShortTiming();
    timing.exitWaitMs = 300;
    {
        NoticeSender sender(MakeChannel(server.Address() + kHookPath, "webhook"), lines.Callback(), timing);
        sender.Post(SmallNotice(NoticeKind::StallBegan));
        ASSERT_TRUE(server.WaitForRequests(1));  // out and waiting for an answer: the rest queue up
        sender.Post(SmallNotice(NoticeKind::StallOver));  // the oldest waiting, to be dropped
        for (int i = 0; i < 16; ++i) sender.Post(SmallNotice(NoticeKind::Progress));
        // Said from the sender's thread once its try has timed out.
        ASSERT_TRUE(lines.WaitFor(": dropped, 16 notices waiting")) << testing::PrintToString(lines.All());
    }
    const std::string address = "http://127.0.0.1:" + std::to_string(server.Port()) + "/…";
    EXPECT_EQ(lines.Count("dropped"), 1u);
    EXPECT_EQ(lines.Count("notice stall_over to webhook " + address + ": dropped, 16 notices waiting"), 1u);
    // At exit: the first (between or inside its tries) and the sixteen waiting (one of them
    // perhaps just taken up) are given up, each said once.
    EXPECT_EQ(lines.Count("notice stall_began to webhook " + address + ": not sent"), 1u)
        << testing::PrintToString(lines.All());
    EXPECT_EQ(lines.Count("notice progress to webhook " + address + ": not sent"), 16u);
    EXPECT_GE(lines.Count("notice progress to webhook " + address + ": not sent, still waiting at exit"), 15u);
    EXPECT_EQ(lines.All().size(), 18u);
    ExpectNoSecrets(lines.All(), kHookSecrets);
}

TEST_F(NoticeSenderTest, ExitWaitsOnlyItsTimeForANoticeThatHangs) {
    RecordingServer server({}, ScriptedReply::Hang());
    ReportLines lines;
    SendTiming timing = ShortTiming();
    timing.timeoutMs = 60000;
    timing.exitWaitMs = 500;
    auto sender = std::make_unique<NoticeSender>(MakeChannel(server.Address() + kHookPath, "webhook"),
                                                 lines.Callback(), timing);
    sender->Post(SmallNotice(NoticeKind::Fault));
    ASSERT_TRUE(server.WaitForRequests(1));
    const auto start = std::chrono::steady_clock::now();
    sender.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);  // not the minute the request could take
    const auto all = lines.All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NE(all[0].find("notice fault to webhook "), std::string::npos);
    EXPECT_NE(all[0].find(": not sent, still being sent at exit"), std::string::npos);
    ExpectNoSecrets(all, kHookSecrets);
}

// ---- HTTPS ----

// Runs between the two HTTPS servers of support/tls_servers.py (ctest's notice_sender_https),
// which has put its test root in the prefix's Root store: the certificate it issued is
// trusted, the self-signed one is not.
TEST_F(NoticeSenderTest, HttpsDeliversToATrustedServerAndRefusesAnUntrustedOne) {
    const char* trustedPort = std::getenv("NOTIFY_TLS_TRUSTED_PORT");
    const char* untrustedPort = std::getenv("NOTIFY_TLS_UNTRUSTED_PORT");
    if (!trustedPort || !untrustedPort) GTEST_SKIP() << "needs the HTTPS servers of support/tls_servers.py";

    const SendResult delivered =
        SendNoticeNow(MakeChannel(std::string("https://localhost:") + trustedPort + kHookPath, "webhook"),
                      SmallNotice(NoticeKind::Test), ShortTiming());
    EXPECT_TRUE(delivered.delivered) << delivered.reason;

    ReportLines lines;
    SendTiming once = ShortTiming();
    once.tries = 1;
    {
        NoticeSender sender(MakeChannel(std::string("https://localhost:") + untrustedPort + kHookPath, "webhook"),
                            lines.Callback(), once);
        sender.Post(SmallNotice(NoticeKind::Test));
        ASSERT_TRUE(lines.WaitFor("failed after 1 tries"));
    }
    const auto all = lines.All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].rfind(std::string("notice test to webhook https://localhost:") + untrustedPort + "/…: failed", 0), 0u)
        << all[0];
    EXPECT_NE(all[0].find("证书"), std::string::npos) << all[0];  // the certificate named as the cause
    ExpectNoSecrets(all, kHookSecrets);
}

}  // namespace
