#include "run_notices.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "dib.h"
#include "globals.h"
#include "jpeg_encoder.h"
#include "notice_sender.h"
#include "probe_reply.h"
#include "program.h"
#include "program_settings.h"
#include "run_log.h"
#include "run_stats.h"
#include "template_files.h"
#include "text.h"
#include "title_notices.h"

namespace {

// The sender reports from its own thread, and may still report after the program has
// stopped waiting for it at exit: its lines go to the log only while the log is there.
struct ReportSink {
    std::mutex mutex;
    bool open = true;
};

std::shared_ptr<ReportSink> Sink;
std::unique_ptr<NoticeSender> Sender;

std::string LocalMinute() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char text[24];
    snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
    return text;
}

// What every notice tells: the emulator window, the run's counters, the time.
Notice RunNotice(NoticeKind kind) {
    Notice notice;
    notice.kind = kind;
    if (EmulatorWindow) notice.windowTitle = WindowTitle(EmulatorWindow);
    if (RunStats) {
        notice.rounds = static_cast<uint64_t>(std::max(RunStats->Rounds, 0));
        notice.coins = static_cast<uint64_t>(std::max(RunStats->Coins, 0));
        notice.minutes = static_cast<uint64_t>(std::max(RunStats->Minutes, 0.0f));
    }
    notice.localTime = LocalMinute();
    return notice;
}

void Send(Notice notice) {
    if (Sender) Sender->Post(std::move(notice));
}

// The saved stuck screen as a JPEG; empty when it cannot be read back.
std::string StuckScreenJpeg(const std::string& path) {
    std::optional<engine::Image> screen = ReadBmpFile(path);
    if (!screen) return {};
    return EncodeJpeg(screen->pixels.data(), screen->width, screen->height, kStuckScreenJpegQuality);
}

// A small picture for the test notice: the program's blue band over a lighter field, so
// that a channel that shows pictures shows one.
std::string TestPicture() {
    Dib picture(320, 180);
    if (!picture.IsValid()) return {};
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            picture.Row(y)[x] = y < 60 ? 0x2060C0u : 0xE8F0F8u - static_cast<uint32_t>(x / 4);
    return EncodeJpeg(picture, kStuckScreenJpegQuality);
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : "、") + name;
    return text;
}

}  // namespace

void StartNotices() {
    const NotifySettings& settings = ProgramNotifySettings();
    if (!settings.wrongSettings.empty())
        ShowTitleNotice(TitleNotice::NotifySettingWrong, "通知设置有误：" + Joined(settings.wrongSettings));
    if (!settings.channel) return;
    Sink = std::make_shared<ReportSink>();
    Sender = std::make_unique<NoticeSender>(*settings.channel, [sink = Sink](const std::string& line) {
        std::lock_guard<std::mutex> lock(sink->mutex);
        if (sink->open) LogEventFromAnyThread(line);
    });
    LogEvent("notices go to " + ShownChannel(*settings.channel) +
             (settings.everyRounds > 0 ? ", progress every " + std::to_string(settings.everyRounds) + " rounds" : ""));
}

void FinishNotices() {
    Sender.reset();  // waits its while for notices still going out
    if (!Sink) return;
    std::lock_guard<std::mutex> lock(Sink->mutex);
    Sink->open = false;
}

void NoticeStallBegan(int which, uint64_t waitedMs, const std::optional<std::string>& screenPath) {
    if (!Sender) return;
    Notice notice = RunNotice(NoticeKind::StallBegan);
    notice.templateName = TemplateName(which);
    notice.waitedSeconds = waitedMs / 1000;
    if (screenPath) notice.jpeg = StuckScreenJpeg(*screenPath);
    Send(std::move(notice));
}

void NoticeStallOver(int which, uint64_t stallMs) {
    if (!Sender) return;
    Notice notice = RunNotice(NoticeKind::StallOver);
    notice.templateName = TemplateName(which);
    notice.waitedSeconds = stallMs / 1000;
    Send(std::move(notice));
}

void NoticeRunFault(const std::string& cause) {
    if (!Sender) return;
    Notice notice = RunNotice(NoticeKind::Fault);
    notice.cause = cause;
    Send(std::move(notice));
}

void NoticeRoundFinished() {
    const int every = ProgramNotifySettings().everyRounds;
    if (!Sender || every <= 0 || !RunStats || RunStats->Rounds % every != 0) return;
    Send(RunNotice(NoticeKind::Progress));
}

int RunNotifyTest() {
    const NotifySettings& settings = ProgramNotifySettings();
    if (!settings.channel) {
        ShowMessage(settings.wrongSettings.empty()
                        ? "TarnholdMoney.ini 中没有设置通知（[notify] 的 url=）。"
                        : "TarnholdMoney.ini 中的通知设置有误：" + Joined(settings.wrongSettings) + "，不会发送通知。",
                    MB_ICONERROR);
        return 1;
    }
    Notice notice = RunNotice(NoticeKind::Test);
    notice.jpeg = TestPicture();
    const SendResult result = SendNoticeNow(*settings.channel, notice);
    const std::string channel = ShownChannel(*settings.channel);
    if (result.delivered) {
        ShowMessage("测试消息已送达：\n" + channel, MB_ICONINFORMATION);
        return 0;
    }
    ShowMessage("测试消息未能送达：\n" + channel + "\n" + result.reason, MB_ICONERROR);
    return 1;
}
