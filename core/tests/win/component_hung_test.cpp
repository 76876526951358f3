// While the bound window does not answer its messages (a hung emulator), the component
// captures nothing and finds nothing, and no call of it waits for the window: "gdi2" asks
// the window to paint itself with PrintWindow, which would wait for ever, and in every
// mode the pixels are the old ones the system kept. The window is the emulator stand-in
// told to hang, once as a process of its own (as the emulator is; Wine's PrintWindow does
// not send to another process, Windows' does) and once on another thread of the test's
// process (where Wine's PrintWindow waits for the window too). Once it answers again the
// template is found again. Input is posted meanwhile and arrives then.
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "file_utils.h"
#include "game_window.h"
#include "late_bound.h"
#include "side_by_side.h"
#include "sprites.h"
#include "stand_in_process.h"
#include "text.h"
#include "wait_until.h"

namespace {

using namespace core_test;

// The lobby shows template 1 at (260, 720); the client area ends just beyond it.
constexpr int kWidth = 420, kHeight = 790;
// Far longer than the calls while hung take on a loaded machine: a call that waited for
// the window would return only after the hang, with the template found.
constexpr DWORD kLongestHangMs = 60000;

// The stand-in's window on a thread of its own in this process, until the object goes.
class StandInThread {
public:
    explicit StandInThread(const StandInOptions& options) {
        thread_ = std::thread([this, options] {
            GameWindow window(options, false);
            const bool created = window.Create(500, 0);
            threadId_ = GetCurrentThreadId();
            window_ = created ? window.Handle() : nullptr;
            ready_ = true;
            if (!created) return;
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
        });
        WaitUntil([&] { return ready_.load(); });
    }
    ~StandInThread() {
        if (ready_) PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    StandInThread(const StandInThread&) = delete;
    StandInThread& operator=(const StandInThread&) = delete;
    HWND Window() const { return window_; }

private:
    std::thread thread_;
    std::atomic<bool> ready_{false};
    DWORD threadId_ = 0;
    HWND window_ = nullptr;
};

bool HasLine(const std::wstring& log, const std::string& line) {
    for (const std::string& l : StandInLog(log))
        if (l.rfind(line, 0) == 0) return true;
    return false;
}

class ComponentHung : public testing::TestWithParam<bool> {};

TEST_P(ComponentHung, CapturesAndFindsNothingWhileTheWindowDoesNotAnswer) {
    const bool ownProcess = GetParam();
    ComApartment apartment;
    ScratchFolder folder(ownProcess ? L"tarnhold-hung-process" : L"tarnhold-hung-thread");
    const std::wstring log = folder / L"standin.log", shot = folder / L"shot.bmp";
    ASSERT_TRUE(SpriteSheet().WriteTemplate(1, folder / L"105601.bmp"));
    std::unique_ptr<StandInProcess> process;
    std::unique_ptr<StandInThread> thread;
    HWND window = nullptr;
    if (ownProcess) {
        process = std::make_unique<StandInProcess>(BuildOutput(EMULATOR_EXE), L"--client " + std::to_wstring(kWidth) +
                                                                                  L"x" + std::to_wstring(kHeight) +
                                                                                  L" --log \"" + log + L"\"");
        ASSERT_TRUE(process->Started());
        window = process->Window();
    } else {
        StandInOptions options;
        options.logPath = Narrow(log);
        options.clientWidth = kWidth;
        options.clientHeight = kHeight;
        thread = std::make_unique<StandInThread>(options);
        window = thread->Window();
    }
    ASSERT_NE(window, nullptr);
    ScopedHandle answer(CreateEventW(nullptr, TRUE, FALSE, AnswerEventName(window).c_str()));
    ASSERT_TRUE(answer.IsValid());

    struct Row {
        const char* call;
        std::function<std::wstring(Component&)> ask;
        std::wstring answering, hung;
    };
    const Row rows[] = {
        {"FindPicE",
         [](Component& dm) { return dm.Text(L"FindPicE", 0, 0, kWidth, kHeight, L"105601.bmp", L"000000", 1.0, 0); },
         L"0|260|720", L"-1|-1|-1"},
        {"FindPic",
         [](Component& dm) {
             Out x, y;
             const long found = dm.Int(L"FindPic", 0, 0, kWidth, kHeight, L"105601.bmp", L"000000", 1.0, 0, x, y);
             return std::to_wstring(found) + L" " + std::to_wstring(x.value()) + L" " + std::to_wstring(y.value());
         },
         L"0 260 720", L"-1 -1 -1"},
        {"Capture",
         [&](Component& dm) {
             DeleteFileW(shot.c_str());
             const long written = dm.Int(L"Capture", 0, 0, kWidth, kHeight, shot);
             return std::to_wstring(written) + (GetFileAttributesW(shot.c_str()) == INVALID_FILE_ATTRIBUTES
                                                    ? L" no file"
                                                    : L" file");
         },
         L"1 file", L"0 no file"},
        // The size is the system's, not asked of the window.
        {"GetClientSize",
         [&](Component& dm) {
             Out w, h;
             const long known = dm.Int(L"GetClientSize", window, w, h);
             return std::to_wstring(known) + L" " + std::to_wstring(w.value()) + L"x" + std::to_wstring(h.value());
         },
         L"1 420x790", L"1 420x790"},
    };
    auto expected = [&](bool hung) {
        std::vector<std::string> lines;
        for (const Row& row : rows) lines.push_back(std::string(row.call) + ": " + Narrow(hung ? row.hung : row.answering));
        return lines;
    };
    auto answers = [&](Component& dm) {
        std::vector<std::string> lines;
        for (const Row& row : rows) lines.push_back(std::string(row.call) + ": " + Narrow(row.ask(dm)));
        return lines;
    };

    int hangs = 0;
    // Tells the stand-in to hang and waits until it does.
    auto hang = [&] {
        ++hangs;
        return PostMessageW(window, HangMessage(), kLongestHangMs, 0) &&
               WaitUntil([&] { return static_cast<int>(StandInLog(log).size()) >= 2 * hangs; });
    };
    // The stand-in's last line says it hangs: every call made since returned meanwhile.
    auto stillHanging = [&] {
        const std::vector<std::string> lines = StandInLog(log);
        return !lines.empty() && lines.back().rfind("hanging: ", 0) == 0;
    };
    auto answerAgain = [&] {
        return SetEvent(answer) && WaitUntil([&] { return static_cast<int>(StandInLog(log).size()) >= 2 * hangs + 1; });
    };

    for (const wchar_t* display : {L"normal", L"gdi", L"gdi2"}) {
        SCOPED_TRACE(Narrow(display));
        // A fresh component for each mode: its first "gdi2" capture asks the window to
        // paint itself, as after a while without.
        Component dm = Component::FromDll();
        ASSERT_TRUE(dm.get());
        ASSERT_EQ(dm.Int(L"SetPath", folder.Path()), 1);
        ASSERT_EQ(dm.Int(L"BindWindow", window, display, L"windows", L"windows", 0), 1);

        ASSERT_TRUE(hang()) << "the stand-in hangs";
        ASSERT_TRUE(stillHanging());
        EXPECT_SEQUENCE(expected(true), answers(dm));
        EXPECT_EQ(dm.Int(L"IsBind", window), 1) << "still bound";
        EXPECT_TRUE(stillHanging()) << testing::PrintToString(StandInLog(log));

        ASSERT_TRUE(answerAgain()) << "the stand-in answers again";
        EXPECT_TRUE(WaitUntil([&] { return answers(dm) == expected(false); }));
        EXPECT_SEQUENCE(expected(false), answers(dm));
    }

    // Input is posted: it does not wait for the window, and the game takes it once the
    // window answers again (a click on the lobby's button, template 1).
    Component dm = Component::FromDll();
    ASSERT_TRUE(dm.get());
    ASSERT_EQ(dm.Int(L"BindWindow", window, L"gdi2", L"windows", L"windows", 0), 1);
    ASSERT_TRUE(hang()) << "the stand-in hangs";
    EXPECT_EQ(dm.Int(L"MoveTo", 335, 750), 1);
    EXPECT_EQ(dm.Int(L"LeftClick"), 1);
    EXPECT_TRUE(stillHanging()) << testing::PrintToString(StandInLog(log));
    ASSERT_TRUE(answerAgain()) << "the stand-in answers again";
    EXPECT_TRUE(
        WaitUntil([&] { return HasLine(log, "lobby -> ready: click at (335, 750) on template 1 at (260, 720)"); }))
        << testing::PrintToString(StandInLog(log));
}

INSTANTIATE_TEST_SUITE_P(StandIn, ComponentHung, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "in_its_own_process" : "on_another_thread");
});

}  // namespace
