#pragma once
// The program left running as its users leave it, against the emulator stand-in's window
// in the test's own process: the program's folder laid out with the stand-in's pictures as
// its templates, a stand-in the test can make hang, and the run's log as the program wrote
// it. Tests that use it define TARNHOLD_EXE and CORE_DLL.
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_utils.h"
#include "folder_listing.h"
#include "lines_or_fail.h"
#include "game_window.h"
#include "main_window.h"
#include "message_box_watcher.h"
#include "program_process.h"
#include "screen.h"
#include "sprites.h"
#include "text.h"
#include "wait_until.h"

inline constexpr char kNoEmulator[] = "没有找到安卓模拟器窗口。";
// Long enough for a round of the program against the stand-in on a loaded machine.
inline constexpr int kRoundTime = 60000;

// The run log's lines without their time, which must be "yyyy-mm-dd hh:mm:ss ".
inline std::vector<std::string> LogLines(const std::wstring& path) {
    std::vector<std::string> lines = ReadLinesOrFail(path);
    for (std::string& line : lines) {
        const bool timed = line.size() > 20 && line[4] == '-' && line[7] == '-' && line[10] == ' ' && line[13] == ':' &&
                           line[16] == ':' && line[19] == ' ';
        line = timed ? line.substr(20) : "untimed: " + line;
    }
    return lines;
}

inline bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The stand-in's own pictures as the program's templates, in its folder's Bin\Img.
inline bool WriteStandInTemplates(const ProgramProcess& program) {
    SpriteSheet sprites;
    if (!sprites.IsValid()) return false;
    CreateDirectoryW((program / L"Bin").c_str(), nullptr);
    CreateDirectoryW((program / L"Bin\\Img").c_str(), nullptr);
    for (int number = 1; number <= kTemplateCount; ++number)
        if (!sprites.WriteTemplate(number, program / (L"Bin\\Img\\" + Widen(TemplateFileName(number))))) return false;
    return true;
}

// The stand-in's window, made to show what the test needs: while it hangs it takes no
// pointer input, so its screen stays as it is and the program's round waits for a picture
// that does not come.
class StandIn {
public:
    // Its frame's top-left corner at (x, 0).
    explicit StandIn(const std::wstring& log, int x = 0) : StandIn(LoggingTo(log), x) {}
    explicit StandIn(const StandInOptions& options, int x = 0) : window_(options, false) {
        if (window_.Create(x, 0)) SetWindowSubclass(window_.Handle(), Filter, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    HWND Handle() const { return window_.Handle(); }
    const Game& State() const { return window_.State(); }
    void Hang(bool hang) { hanging_ = hang; }
    int DroppedPresses() const { return dropped_; }
    bool Holding() const { return State().CurrentScreen() == Screen::Intro && State().ButtonDown(); }
    bool Dragging() const { return State().CurrentScreen() == Screen::Aiming && State().ButtonDown(); }
    // A click in the middle of the picture the screen shows, as a person would click it.
    void ClickPicture() {
        std::optional<Placement> shown = ShownTemplate(State().CurrentScreen());
        if (!shown) return;
        LPARAM at = MAKELPARAM((shown->rect.left + shown->rect.right) / 2, (shown->rect.top + shown->rect.bottom) / 2);
        SendMessageW(Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(Handle(), WM_LBUTTONUP, 0, at);
    }

private:
    static StandInOptions LoggingTo(const std::wstring& log) {
        StandInOptions options;
        options.logPath = Narrow(log);
        return options;
    }
    static LRESULT CALLBACK Filter(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data) {
        auto* self = reinterpret_cast<StandIn*>(data);
        switch (msg) {
            case WM_LBUTTONDOWN:
            case WM_LBUTTONUP:
            case WM_MOUSEMOVE:
                if (!self->hanging_) break;
                self->dropped_ += msg == WM_LBUTTONDOWN;
                return 0;
            case WM_NCDESTROY: RemoveWindowSubclass(hwnd, Filter, id); break;
        }
        return DefSubclassProc(hwnd, msg, wParam, lParam);
    }

    GameWindow window_;
    bool hanging_ = false;
    int dropped_ = 0;
};

class UnattendedRun : public testing::Test {
protected:
    void SetUp() override {
        // The program's folder: its component, and the stand-in's own pictures as templates.
        ASSERT_TRUE(WriteStandInTemplates(program_));
        PrepareFolder();
        OpenEmulator();
        ASSERT_TRUE(program_.Start());
        ASSERT_TRUE(program_.MoveBesideTheEmulator());
    }

    // What a test needs in the program's folder before the program starts.
    virtual void PrepareFolder() {}
    // How the stand-in is made: its game, logging to log_.
    virtual StandInOptions EmulatorOptions() const {
        StandInOptions options;
        options.logPath = Narrow(log_);
        return options;
    }
    void OpenEmulator() {
        standIn_ = std::make_unique<StandIn>(EmulatorOptions());
        ASSERT_NE(standIn_->Handle(), nullptr);
    }
    void CloseEmulator() { standIn_.reset(); }

    std::string Text(int row) const { return program_.Text(row); }
    // The main window's title (the taskbar's text), where the program's notices stand.
    std::string Title() const { return WindowTitle(program_.Window()); }
    // The run log's lines without their time.
    std::vector<std::string> Log() const { return LogLines(program_ / L"Log\\TarnholdMoney.log"); }
    // The first log line that starts with `start`, or "" when there is none.
    std::string LogLineStarting(const std::string& start) const {
        for (const std::string& line : Log())
            if (StartsWith(line, start)) return line;
        return "";
    }
    // The stuck screens saved in the log's folder, their names in time order.
    std::vector<std::wstring> StuckScreens() const {
        std::vector<std::wstring> stuck;
        for (const std::wstring& name : FileNamesIn(program_ / L"Log"))
            if (name.starts_with(L"stuck-")) stuck.push_back(name);
        return stuck;
    }
    double Minutes() const { return std::strtod(Text(MinutesLabel).c_str(), nullptr); }

    // Presses "GO!" as a person would and waits until the run shows as started.
    void Go() {
        ASSERT_EQ(Text(GoStopButton), "GO!");
        ASSERT_TRUE(program_.Click(GoStopButton));
        ASSERT_TRUE(WaitUntil([&] { return Text(GoStopButton) == "STOP!"; })) << "the run started";
    }
    // Waits until the program has told about a run that ended by itself: `boxes` boxes in
    // all, the last of them saying `text`, and the button reads "GO!" again.
    void ExpectRunEnded(MessageBoxWatcher& watcher, int boxes, const std::string& text) {
        EXPECT_TRUE(WaitUntil([&] { return watcher.BoxesSeen() >= boxes && Text(GoStopButton) == "GO!"; }, kRoundTime))
            << "the run ended by itself with a message";
        const std::vector<std::string> texts = watcher.Texts();
        ASSERT_EQ(texts.size(), static_cast<size_t>(boxes)) << testing::PrintToString(texts);
        EXPECT_EQ(texts.back(), text) << "box " << boxes << " of " << testing::PrintToString(texts);
    }
    // With the game hanging on its lobby, the round clicks template 1 twice (in vain) and
    // then, after half a second, probes for template 2 every 100 ms. A probe leaves no trace
    // in the window (the component reads another process's window through its DC under
    // Wine), so nothing marks the probing to wait for: a fixed time, in which the run must
    // not end, gives the round room for a good number of probes.
    void WaitForTheRoundToWait() {
        ASSERT_TRUE(WaitUntil([&] { return standIn_->DroppedPresses() >= 2; })) << "both clicks on template 1";
        PumpFor(3000);
    }
    // The program's close button; it ends with code 0.
    void CloseProgram() {
        ASSERT_TRUE(program_.Click(CloseButton));
        EXPECT_EQ(program_.ExitCode(30000), 0);
    }
    // The stand-in's log lines that reject an input: none, when every input the program
    // sent was the right one. A log that is not there fails the test.
    std::vector<std::string> Rejections() const {
        std::vector<std::string> rejected;
        for (const std::string& line : ReadLinesOrFail(log_))
            if (line.find(" rejected ") != std::string::npos) rejected.push_back(line);
        return rejected;
    }

    ProgramProcess program_{BuildOutput(TARNHOLD_EXE), BuildOutput(CORE_DLL)};
    std::wstring log_ = program_ / L"standin.log";
    std::unique_ptr<StandIn> standIn_;
};
