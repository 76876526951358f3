#pragma once
// A suite over the program started in the test's own process, as WinMain starts it, once
// for the whole suite: its tests begin with the main window shown and painted, every
// control inside it too.
#include <windows.h>

#include <gtest/gtest.h>

#include "globals.h"
#include "program_process.h"
#include "screen.h"
#include "startup.h"
#include "wait_until.h"

class ShownProgramTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitUntil([] { return LooksPainted(Main()) && NothingLeftToPaint(Main()); }));
    }
    static HWND Main() { return MainWindow.Handle(); }
};
