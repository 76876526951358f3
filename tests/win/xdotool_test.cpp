// Real X input from the tests: RunXdotool starts xdotool through Wine, moves the pointer
// as a person would, and leaves every handle of the test process as it was (Wine hands
// back no handles for a Unix program, and closing what it leaves in their place once cost
// a test its own stdout).
#include <windows.h>

#include <gtest/gtest.h>

#include "screen.h"
#include "wait_until.h"

namespace {

// Leaves `value` in the stack below the caller, where the next calls keep their locals: a
// local that Wine leaves unset then holds it.
__attribute__((noinline)) void LeaveOnTheStack(HANDLE value) {
    volatile HANDLE slots[16384];
    for (auto& slot : slots) slot = value;
}

TEST(Xdotool, MovesThePointerAndLeavesTheTestsHandlesOpen) {
    const DWORD stdHandles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    DWORD typesBefore[3];
    for (int i = 0; i < 3; ++i) typesBefore[i] = GetFileType(GetStdHandle(stdHandles[i]));
    // Enough handles of its own that any small handle value is one of them.
    HANDLE events[64];
    for (HANDLE& e : events) ASSERT_NE(e = CreateEventW(nullptr, TRUE, FALSE, nullptr), nullptr);

    for (int x : {5, 25, 45}) {
        LeaveOnTheStack(events[x % 64]);
        ASSERT_TRUE(RunXdotool("mousemove " + std::to_string(x) + " 7"));
        POINT at{};
        if (!WaitUntil([&] { return GetCursorPos(&at) && at.x == x && at.y == 7; })) {
            // Where X has it tells a pointer that did not move from one that Wine did not follow.
            std::string where;
            RunXdotool("getmouselocation", &where);
            ADD_FAILURE() << "the pointer is at (" << at.x << ", " << at.y << "); X says: " << where;
        }
    }

    for (int i = 0; i < 3; ++i) EXPECT_EQ(GetFileType(GetStdHandle(stdHandles[i])), typesBefore[i]) << "std handle " << i;
    for (HANDLE e : events) {
        DWORD flags = 0;
        EXPECT_TRUE(GetHandleInformation(e, &flags)) << "event handle " << e << " was closed";
        CloseHandle(e);
    }
}

// An xdotool that fails (here on a command it does not know) is a failure of the run, not a
// pointer that was moved.
TEST(Xdotool, ReportsAFailedRun) {
    std::string printed;
    EXPECT_FALSE(RunXdotool("no-such-command", &printed));
    EXPECT_NE(printed.find("no-such-command"), std::string::npos) << printed;
}

}  // namespace
