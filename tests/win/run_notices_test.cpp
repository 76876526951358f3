// Word to a user away from the screen, from the program as a user runs it against the
// stand-in, to a recording server on 127.0.0.1 set as the channel in TarnholdMoney.ini: a
// stall sends the stuck screen and its end sends "stall over", a closed emulator sends the
// fault, "STOP!" sends nothing, a server that never answers holds up neither the round nor
// the window, a setting that cannot work is named at start, and --notify-test says how a
// test notice went. The channel's key is never in the log or the title.
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "bmp.h"
#include "child_process.h"
#include "recording_server.h"
#include "request_reader.h"
#include "sent_picture.h"
#include "unattended_run.h"

namespace {

// The parts of the address a user must never see outside the settings file.
constexpr char kPathKey[] = "K3y5ecretPath";
constexpr char kQueryToken[] = "T0kenSecret";

std::string HookAddress(const RecordingServer& server) {
    return server.Address() + "/notify/" + kPathKey + "?token=" + kQueryToken;
}

// A stall limit of three seconds, for the tests that make a stall.
constexpr char kShortStall[] = "stall_minutes=0.05\r\n";

bool WriteSettings(const ProgramProcess& program, const std::string& notify, const std::string& run = "") {
    const std::string text = "\xEF\xBB\xBF[run]\r\n" + run + "[notify]\r\n" + notify;
    return WriteWholeFile(program / L"TarnholdMoney.ini", text.data(), text.size());
}

// A generic webhook's JSON, read back.
request_reader::Fields Json(const RecordedRequest& request) {
    std::optional<request_reader::Fields> fields = request_reader::JsonLeaves(request.body);
    EXPECT_TRUE(fields.has_value()) << request.body.substr(0, 200);
    return fields.value_or(request_reader::Fields{});
}

// How far apart two pixels are in their furthest colour.
int Distance(engine::Pixel a, engine::Pixel b) {
    int most = 0;
    for (int shift : {0, 8, 16}) most = std::max(most, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return most;
}

class RunNotices : public UnattendedRun {
protected:
    void PrepareFolder() override { ASSERT_TRUE(WriteSettings(program_, "url=" + HookAddress(server_) + "\r\n")); }

    // Neither the log nor the title shows the address past its host.
    void ExpectNoKeyShown() const {
        for (const std::string& line : Log()) {
            EXPECT_EQ(line.find(kPathKey), std::string::npos) << line;
            EXPECT_EQ(line.find(kQueryToken), std::string::npos) << line;
        }
        EXPECT_EQ(Title().find(kPathKey), std::string::npos);
    }
    // Waits for `count` requests while this thread's windows (the stand-in's) go on answering.
    static bool Received(RecordingServer& server, size_t count, int milliseconds) {
        return WaitUntil([&] { return server.Requests().size() >= count; }, milliseconds);
    }

    RecordingServer server_;
};

// A stall: one notice with the stuck screen as the log's stuck-*.bmp shows it; the picture
// showing ends it with "stall over"; "STOP!" and the close button send nothing more.
class Stall : public RunNotices {
protected:
    void PrepareFolder() override {
        ASSERT_TRUE(WriteSettings(program_, "url=" + HookAddress(server_) + "\r\n", kShortStall));
    }
};

TEST_F(Stall, AStallSendsTheStuckScreenAndItsEndSendsStallOver) {
    standIn_->Hang(true);  // the lobby stays: the round waits for template 2
    ASSERT_NO_FATAL_FAILURE(Go());
    ASSERT_TRUE(Received(server_, 1, 2 * kRoundTime)) << testing::PrintToString(Log());
    const RecordedRequest began = server_.Requests()[0];
    EXPECT_EQ(began.method, "POST");
    EXPECT_EQ(began.target, std::string("/notify/") + kPathKey + "?token=" + kQueryToken);
    request_reader::Fields json = Json(began);
    EXPECT_EQ(json["event"], "stall_began");
    EXPECT_EQ(json["template"], "105602");
    EXPECT_EQ(json["rounds"], "0");
    EXPECT_NE(json["text"].find("等待 105602 已 "), std::string::npos) << json["text"];
    EXPECT_EQ(json["image_type"], "image/jpeg");

    // The picture is the stuck screen: the stand-in's size, and near the saved capture's
    // pixels all over (a JPEG is near, not equal).
    const engine::Image sent = DecodedPicture(Base64Decoded(json["image_base64"]));
    ASSERT_EQ(sent.width, kClientWidth);
    ASSERT_EQ(sent.height, kClientHeight);
    ASSERT_TRUE(WaitUntil([&] { return !StuckScreens().empty(); }));
    const std::optional<engine::Image> saved = engine::DecodeBmp(ReadWholeFile(program_ / (L"Log\\" + StuckScreens()[0])));
    ASSERT_TRUE(saved.has_value());
    int distant = 0, probes = 0;
    for (int y = 10; y < kClientHeight; y += 40)
        for (int x = 10; x < kClientWidth; x += 40, ++probes) distant += Distance(sent.at(x, y), saved->at(x, y)) > 48;
    EXPECT_LE(distant, probes / 20) << distant << " of " << probes << " points far from the capture";

    // The game goes on to template 2's screen: the round finds it, and the stall is over.
    standIn_->Hang(false);
    standIn_->ClickPicture();
    standIn_->ClickPicture();
    ASSERT_TRUE(Received(server_, 2, kRoundTime)) << testing::PrintToString(Log());
    json = Json(server_.Requests()[1]);
    EXPECT_EQ(json["event"], "stall_over");
    EXPECT_EQ(json["template"], "105602");
    EXPECT_EQ(json.count("image_base64"), 0u);

    ASSERT_TRUE(program_.Click(GoStopButton));  // STOP!
    ASSERT_TRUE(WaitUntil([&] { return Text(GoStopButton) == "GO!"; }));
    CloseProgram();
    EXPECT_EQ(server_.Requests().size(), 2u) << "STOP! and closing send nothing";
    const std::string host = server_.Address() + "/…";
    EXPECT_EQ(LogLineStarting("notice stall_began to webhook " + host + ": delivered"),
              "notice stall_began to webhook " + host + ": delivered")
        << testing::PrintToString(Log());
    EXPECT_NE(LogLineStarting("notice stall_over to webhook " + host + ": delivered"), "");
    ExpectNoKeyShown();
}

// The emulator window closed during a run: the fault, in the words of the program's box,
// reaches the channel although the box waits for someone to read it.
TEST_F(RunNotices, AClosedEmulatorSendsTheFault) {
    MessageBoxWatcher watcher(program_.Window(), program_.Id());
    ASSERT_NO_FATAL_FAILURE(Go());
    CloseEmulator();
    ASSERT_TRUE(Received(server_, 1, kRoundTime)) << testing::PrintToString(Log());
    request_reader::Fields json = Json(server_.Requests()[0]);
    EXPECT_EQ(json["event"], "fault");
    EXPECT_EQ(json["cause"], kNoEmulator);
    EXPECT_NE(json["text"].find(std::string("运行因故障结束：") + kNoEmulator), std::string::npos) << json["text"];
    ExpectRunEnded(watcher, 1, kNoEmulator);
    CloseProgram();
    EXPECT_EQ(server_.Requests().size(), 1u);
    ExpectNoKeyShown();
}

// A server that takes the connection and never answers: the round goes on, the window
// answers meanwhile, and in time the log says the notice failed.
class SilentServer : public RunNotices {
protected:
    void PrepareFolder() override {
        ASSERT_TRUE(WriteSettings(program_, "url=" + HookAddress(silent_) + "\r\n", kShortStall));
    }
    RecordingServer silent_{{}, ScriptedReply::Hang()};
};

TEST_F(SilentServer, NeitherTheRoundNorTheWindowWaitsForIt) {
    standIn_->Hang(true);
    ASSERT_NO_FATAL_FAILURE(Go());
    ASSERT_TRUE(Received(silent_, 1, 2 * kRoundTime)) << testing::PrintToString(Log());
    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutW(program_.Window(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 5000, &result), 0)
        << "the window answers while the notice waits";
    standIn_->Hang(false);
    standIn_->ClickPicture();
    standIn_->ClickPicture();
    EXPECT_TRUE(WaitUntil([&] { return standIn_->Holding(); }, kRoundTime)) << "the round's next press arrived";
    const std::string failed = "notice stall_began to webhook " + silent_.Address() + "/…: failed after 3 tries: ";
    EXPECT_TRUE(WaitUntil([&] { return !LogLineStarting(failed).empty(); }, 3 * kRoundTime))
        << testing::PrintToString(Log());
    CloseProgram();
    ExpectNoKeyShown();
}

// every_rounds=1: each finished round sends the counters.
class Progress : public RunNotices {
protected:
    void PrepareFolder() override {
        ASSERT_TRUE(WriteSettings(program_, "url=" + HookAddress(server_) + "\r\nevery_rounds=1\r\n"));
    }
};

TEST_F(Progress, EachFinishedRoundSendsTheCounters) {
    ASSERT_NO_FATAL_FAILURE(Go());
    ASSERT_TRUE(Received(server_, 1, 2 * kRoundTime)) << testing::PrintToString(Log());
    request_reader::Fields json = Json(server_.Requests()[0]);
    EXPECT_EQ(json["event"], "progress");
    EXPECT_EQ(json["rounds"], "1");
    EXPECT_EQ(json["coins"], "37");
    EXPECT_NE(json["text"].find("已完成 1 局，金币 37，"), std::string::npos) << json["text"];
    CloseProgram();
}

// A setting that cannot work: the title names it from the start, the log says why, and
// the program runs without notices.
class WrongKind : public RunNotices {
protected:
    void PrepareFolder() override {
        ASSERT_TRUE(WriteSettings(program_, "url=" + HookAddress(server_) + "\r\nkind=slack\r\n"));
    }
};

TEST_F(WrongKind, TheTitleNamesTheSettingAndNothingIsSent) {
    EXPECT_TRUE(WaitUntil([&] { return Title() == "TarnholdMoney – 通知设置有误：kind="; })) << Title();
    EXPECT_TRUE(StartsWith(LogLineStarting("settings: notify kind \"slack\" unknown"),
                           "settings: notify kind \"slack\" unknown (TarnholdMoney.ini)"))
        << testing::PrintToString(Log());
    CloseProgram();
    EXPECT_TRUE(server_.Requests().empty());
    ExpectNoKeyShown();
}

// --notify-test: one message box saying how it went, and the exit code; no main window.
TEST(NotifyTest, SaysHowTheTestNoticeWent) {
    struct Case {
        const char* what;
        const char* kind;
        ScriptedReply reply;
        long exitCode;
        std::vector<std::string> boxSays;
    };
    const Case cases[] = {
        {"delivered", "webhook", ScriptedReply::Answer(200), 0, {"测试消息已送达：\nwebhook http://127.0.0.1:"}},
        {"refused by the service", "wecom",
         ScriptedReply::Answer(403, R"({"errcode":93000,"errmsg":"invalid webhook url"})"), 1,
         {"测试消息未能送达：\nwecom http://127.0.0.1:", "\nHTTP 403：errcode 93000: invalid webhook url"}},
    };
    for (const Case& c : cases) {
        RecordingServer server({c.reply});
        ProgramProcess program(BuildOutput(TARNHOLD_EXE));
        ASSERT_TRUE(WriteSettings(program, "url=" + HookAddress(server) + "\r\nkind=" + c.kind + "\r\n"));
        ChildProcess child;
        ASSERT_TRUE(child.Start(program.Exe(), L"--notify-test", program.Folder()));
        MessageBoxWatcher watcher(nullptr, child.Id());
        EXPECT_EQ(child.ExitCode(kRoundTime), c.exitCode) << c.what;
        const std::vector<std::string> texts = watcher.Texts();
        ASSERT_EQ(texts.size(), 1u) << c.what << testing::PrintToString(texts);
        for (const std::string& part : c.boxSays) EXPECT_NE(texts[0].find(part), std::string::npos) << texts[0];
        EXPECT_EQ(texts[0].find(kPathKey), std::string::npos) << texts[0];
        EXPECT_EQ(texts[0].find(kQueryToken), std::string::npos) << texts[0];
        EXPECT_EQ(server.Requests().size(), 1u) << c.what << ": one try, and nothing after a refused request";
    }
}

}  // namespace
