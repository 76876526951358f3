// The release ZIP as a user gets it: tools/test-package unpacks it into a folder whose
// path is not ASCII and names the unpacked top folder in TM_PACKAGE_DIR. The programs run
// from there exactly as packaged: the Demo folder played as its note tells (the stand-in,
// then the program, "GO!", "STOP!", close), and the cutter saving a template from the
// stand-in's screen into the user's own Bin\Img.
#include <windows.h>

#include <gtest/gtest.h>

#include "bitmap_image.h"
#include "child_process.h"
#include "cutter_controls.h"
#include "file_utils.h"
#include "game.h"
#include "main_window.h"
#include "program_process.h"
#include "screen.h"
#include "stand_in_process.h"
#include "text.h"
#include "wait_until.h"

namespace {

constexpr wchar_t kStandInTitle[] = L"夜神模拟器";

std::wstring PackageFolder() {
    wchar_t path[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"TM_PACKAGE_DIR", path, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(path, n) : std::wstring();
}

bool IsAscii(const std::wstring& text) {
    for (wchar_t c : text)
        if (c > 0x7F) return false;
    return true;
}

class ReleasePackage : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(top_.empty()) << "TM_PACKAGE_DIR is not set: tools/test-package unpacks the ZIP and runs this test";
        ASSERT_FALSE(IsAscii(top_)) << "the package must be tested under a path that is not ASCII";
        ASSERT_NE(GetFileAttributesW((demo_ + L"\\EmulatorStandIn.exe").c_str()), INVALID_FILE_ATTRIBUTES);
    }

    // The stand-in from the Demo folder, started there and logging outside the package,
    // once its lobby shows the start button that the Demo folder carries as 105601.bmp.
    void StartStandIn() {
        ASSERT_TRUE(startButton_.Load(demo_ + L"\\Bin\\Img\\105601.bmp"));
        ASSERT_TRUE(standIn_.Start(demo_ + L"\\EmulatorStandIn.exe", L"--log \"" + (scratch_ / L"standin.log") + L"\"", demo_));
        standInWindow_ = standIn_.WaitForWindow();
        ASSERT_NE(standInWindow_, nullptr);
        EXPECT_EQ(FindWindowW(nullptr, kStandInTitle), standInWindow_);
        ASSERT_TRUE(WaitUntil(
            [&] { return ShowsPicture(standInWindow_, startButton_, lobbyButton_.left, lobbyButton_.top, 10); }))
            << "the stand-in's lobby does not show the packaged start button";
    }

    const std::wstring top_ = PackageFolder();
    const std::wstring demo_ = top_ + L"\\Demo";
    ScratchFolder scratch_{L"tarnhold-package"};
    ChildProcess standIn_;
    HWND standInWindow_ = nullptr;
    BitmapImage startButton_;
    const GameRect lobbyButton_ = ShownTemplate(Screen::Lobby)->rect;
};

TEST_F(ReleasePackage, TheDemoFolderPlaysRoundsAsItsNoteTells) {
    StartStandIn();
    ProgramProcess program(ProgramProcess::InPlace{demo_});
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.MoveBesideTheEmulator());
    ASSERT_TRUE(program.Click(GoStopButton));
    ASSERT_TRUE(WaitUntil([&] { return program.Text(GoStopButton) == "STOP!"; }));

    // A round takes about 15 s; under emulation, and on a loaded machine, longer.
    const std::wstring log = scratch_ / L"standin.log";
    ASSERT_TRUE(WaitUntil([&] { return FinishedRounds(log) >= 1; }, 240000)) << "no round finished in the stand-in";
    // The window counts a round label by label (rounds, then coins): wait for both.
    auto counted = [&] {
        const int rounds = FinishedRounds(log);
        return program.Text(RoundsLabel) == std::to_string(rounds) && program.Text(CoinsLabel) == std::to_string(37 * rounds);
    };
    ASSERT_TRUE(WaitUntil(counted)) << "the window counts " << program.Text(RoundsLabel) << " rounds and "
                                    << program.Text(CoinsLabel) << " coins, the stand-in " << FinishedRounds(log);

    ASSERT_TRUE(program.Click(GoStopButton));
    ASSERT_TRUE(WaitUntil([&] { return program.Text(GoStopButton) == "GO!"; }));
    ASSERT_TRUE(program.Click(CloseButton));
    EXPECT_EQ(program.ExitCode(30000), 0);

    std::vector<unsigned char> bytes = ReadWholeFile(log);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find(" rejected "), std::string::npos) << "the stand-in rejected input";
    PostMessageW(standInWindow_, WM_CLOSE, 0, 0);
    EXPECT_EQ(standIn_.ExitCode(30000), 0);
}

// The user's first step after unpacking: the cutter beside the game, a drag over the
// start button, "存为 105601". The file in the (empty) Bin\Img is the stand-in's own
// start button, the picture the Demo folder carries.
TEST_F(ReleasePackage, TheCutterSavesATemplateFromTheStandInsScreen) {
    const std::wstring saved = top_ + L"\\Bin\\Img\\105601.bmp";
    DeleteFileW(saved.c_str());
    StartStandIn();

    ChildProcess cutter;
    ASSERT_TRUE(cutter.Start(top_ + L"\\TemplateCutter.exe", L"", top_));
    HWND window = cutter.WaitForWindow(kCutterClass);
    ASSERT_NE(window, nullptr);
    CutterControls controls(window);
    ASSERT_TRUE(controls.Valid());
    ASSERT_TRUE(WaitUntil([&] { return controls.Text(StatusLabel).rfind("模拟器画面 1600 × 900。", 0) == 0; }))
        << controls.Text(StatusLabel);

    // Under Wine the cutter cannot read what its own window covers of another process's
    // window (on Windows "gdi2" renders it whole), and a save captures again: the cutter
    // moves off the start button, and the stand-in repaints it.
    const GameRect& at = lobbyButton_;
    SetWindowPos(window, nullptr, at.right + 30, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitUntil([&] { return ShowsPicture(standInWindow_, startButton_, at.left, at.top, 10); }));
    ASSERT_TRUE(controls.Drag({at.left, at.top}, {at.right, at.bottom}));
    ASSERT_TRUE(WaitUntil([&] { return controls.Text(SelectionLabel) == "选区：150 × 60，左上角 (260, 720)"; }))
        << controls.Text(SelectionLabel);
    ASSERT_TRUE(controls.Press(Save1Button));
    ASSERT_TRUE(WaitUntil([&] { return controls.Text(StatusLabel).rfind("已保存 Bin\\Img\\105601.bmp", 0) == 0; }))
        << controls.Text(StatusLabel);

    BitmapImage cut;
    ASSERT_TRUE(cut.Load(saved));
    EXPECT_EQ(cut.Width(), startButton_.Width());
    EXPECT_EQ(cut.Height(), startButton_.Height());
    EXPECT_TRUE(cut.Contains(startButton_, 0, 0)) << "the saved template is not the stand-in's start button";

    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(cutter.ExitCode(30000), 0);
    DeleteFileW(saved.c_str());
}

}  // namespace
