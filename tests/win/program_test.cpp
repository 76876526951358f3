// The program as a whole: its exit path, and the real executable run as a user would.
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "globals.h"
#include "main_window.h"
#include "program.h"
#include "child_process.h"
#include "file_utils.h"
#include "folder_listing.h"
#include "program_process.h"
#include "scoped.h"
#include "screen.h"
#include "startup.h"
#include "template_pictures.h"
#include "text.h"
#include "titled_window.h"
#include "wait_until.h"

namespace {

int exitCallbackRuns = 0;
void CountExit() {
    ++exitCallbackRuns;
    fprintf(stderr, "exit callback ran %d\n", exitCallbackRuns);
    fflush(stderr);
}

TEST(ExitCallback, RunsOnceHoweverOftenTheProgramEnds) {
    SetExitCallback(CountExit);
    RunExitCallback();
    RunExitCallback();
    EXPECT_EQ(exitCallbackRuns, 1);
}

TEST(ExitCallback, TheCloseButtonRunsItAndEndsWithCodeZero) {
    EXPECT_EXIT(
        {
            StartProgram();
            SetExitCallback(CountExit);
            MainWindow.SetTimerPeriod(LoopTimer, 1);
            MainWindow.SetTimerPeriod(ElapsedTimer, 10000);
            OnCloseClicked();
        },
        testing::ExitedWithCode(0), "exit callback ran 1");
}

ProgramProcess Program(bool withComponent = false) {
    return ProgramProcess(BuildOutput(TARNHOLD_EXE), withComponent ? BuildOutput(CORE_DLL) : L"");
}

// Beside itself the program writes its run log only, in the Log folder.
TEST(ProgramProcess, StartsAloneWritesOnlyItsLogMinimisesAndClosesWithCodeZero) {
    ProgramProcess program = Program();  // its folder lies in the temp folder
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::vector<std::wstring> tempBefore = FileNamesIn(temp);
    std::vector<std::wstring> folderBefore = FileNamesIn(program.Folder());
    ASSERT_TRUE(program.Start());
    HWND main = program.Window();

    // The minimise button ("图形按钮2" at 377, 0, 33 × 23).
    ASSERT_TRUE(program.Click(MinimiseButton));
    EXPECT_TRUE(WaitUntil([&] { return IsIconic(main) != FALSE; }));
    ShowWindow(main, SW_RESTORE);
    EXPECT_TRUE(WaitUntil([&] { return LooksPainted(main); })) << "restored and painted again";

    // The close button ("图形按钮1" at 411, 0, 33 × 23).
    ASSERT_TRUE(program.Click(CloseButton));
    EXPECT_EQ(program.ExitCode(15000), 0);

    std::vector<std::wstring> folderAfter = folderBefore;
    folderAfter.push_back(L"Log");
    std::sort(folderAfter.begin(), folderAfter.end());
    std::vector<std::wstring> folderNow = FileNamesIn(program.Folder());
    std::sort(folderNow.begin(), folderNow.end());
    EXPECT_EQ(folderNow, folderAfter) << "no file beside the program but its log's folder";
    EXPECT_EQ(FileNamesIn(program.Folder() + L"\\Log"), std::vector<std::wstring>{L"TarnholdMoney.log"});
    EXPECT_EQ(FileNamesIn(temp), tempBefore) << "no file in the temp folder";
}

}  // namespace

namespace {

TEST(ProgramProcess, GoBindsTheComponentWithNothingEverRegistered) {
    TitledWindow emulator(L"夜神模拟器");
    ProgramProcess program = Program(true);
    ASSERT_TRUE(WriteTemplatePictures(program.Folder()));
    ScratchFolder temp(L"tarnhold-temp");
    SetEnvironmentVariableW(L"temp", temp.Path().c_str());  // the program inherits it
    ASSERT_TRUE(program.Start());
    EXPECT_EQ(program.Text(GoStopButton), "GO!");

    ASSERT_TRUE(program.Click(GoStopButton));
    EXPECT_TRUE(WaitUntil([&] { return program.Text(GoStopButton) == "STOP!"; })) << "found, created and bound";
    EXPECT_EQ(FileNamesIn(temp.Path()), std::vector<std::wstring>{L"RegDll.dll"});
    EXPECT_FALSE(FindTopLevelWindow(program.Id(), L"#32770")) << "no message box";

    ASSERT_TRUE(program.Click(CloseButton));
    EXPECT_EQ(program.ExitCode(15000), 0);
}

}  // namespace
