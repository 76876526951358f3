// Waiting on the GUI thread: messages keep flowing, waits nest, a quit stays queued.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "paced_wait.h"
#include "program.h"
#include "scoped.h"

namespace {

constexpr UINT kPosted = WM_APP + 1, kSent = WM_APP + 2, kNest = WM_APP + 3, kStarted = WM_APP + 4;

std::vector<std::string> events;
HANDLE waitingEvent = nullptr;   // set when kStarted is dispatched
HANDLE postedEvent = nullptr;    // set when a kPosted is dispatched

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case kPosted:
            events.push_back("posted " + std::to_string(wParam));
            if (postedEvent) SetEvent(postedEvent);
            return 0;
        case kSent: events.push_back("sent " + std::to_string(wParam)); return 42;
        case kStarted:
            events.push_back("started");
            SetEvent(waitingEvent);
            return 0;
        case kNest:
            events.push_back("inner wait begins");
            PacedWait(100);
            events.push_back("inner wait ends");
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class PacedWaitTest : public testing::Test {
protected:
    void SetUp() override {
        events.clear();
        WNDCLASSW wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PacedWaitRecorder";
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(hwnd, nullptr);
    }
    void TearDown() override { DestroyWindow(hwnd); }
    HWND hwnd = nullptr;
};

// Milliseconds of CPU the calling thread has used so far.
double ThreadCpuMilliseconds() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto ms = [](FILETIME t) { return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

TEST_F(PacedWaitTest, DispatchesMessagesPostedAndSentDuringTheWait) {
    // The other thread starts once the wait has begun (the first message it dispatches
    // says so), then posts, sends once the post was dispatched (a waiting sent message
    // goes before posted ones) and posts again; the wait is long enough for all that to
    // happen on a busy machine.
    ScopedHandle waiting(CreateEventW(nullptr, TRUE, FALSE, nullptr)), posted(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    waitingEvent = waiting;
    postedEvent = posted;
    std::thread other([this, &waiting, &posted] {
        WaitForSingleObject(waiting, 10000);
        PostMessageW(hwnd, kPosted, 1, 0);
        WaitForSingleObject(posted, 10000);
        // Blocks until the waiting thread answers; gives up rather than hang should the
        // wait have ended first (the test then fails on what it saw).
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(hwnd, kSent, 2, 0, SMTO_NORMAL, 5000, &answer);
        PostMessageW(hwnd, kPosted, answer, 0);
    });
    PostMessageW(hwnd, kStarted, 0, 0);
    ULONGLONG start = GetTickCount64();
    EXPECT_TRUE(PacedWait(2000));
    ULONGLONG waited = GetTickCount64() - start;
    events.push_back("wait returned");
    other.join();
    postedEvent = nullptr;
    std::vector<std::string> expected = {"started", "posted 1", "sent 2", "posted 42", "wait returned"};
    EXPECT_EQ(events, expected);
    EXPECT_GE(waited, 1990u) << "the wait lasts its full time";
}

TEST_F(PacedWaitTest, AWaitInsideAHandlerNests) {
    PostMessageW(hwnd, kNest, 0, 0);
    PacedWait(300);
    events.push_back("outer wait ends");
    std::vector<std::string> expected = {"inner wait begins", "inner wait ends", "outer wait ends"};
    EXPECT_EQ(events, expected);
}

TEST_F(PacedWaitTest, TheQuitMessageStaysQueuedAndTheThreadSleeps) {
    PostMessageW(hwnd, kPosted, 1, 0);
    PostQuitMessage(7);
    double cpuBefore = ThreadCpuMilliseconds();
    ULONGLONG start = GetTickCount64();
    PacedWait(500);
    EXPECT_GE(GetTickCount64() - start, 490u);
    EXPECT_LT(ThreadCpuMilliseconds() - cpuBefore, 150.0) << "waiting must not spin on the queued quit";
    EXPECT_EQ(events, std::vector<std::string>{"posted 1"});
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(PacedWaitTest, WithoutATimerTheWaitStillLastsItsTimeAndDispatches) {
    ScopedHandle waiting(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    waitingEvent = waiting;
    std::thread other([this, &waiting] {
        WaitForSingleObject(waiting, 10000);
        PostMessageW(hwnd, kPosted, 3, 0);
    });
    PostMessageW(hwnd, kStarted, 0, 0);
    PostQuitMessage(0);
    double cpuBefore = ThreadCpuMilliseconds();
    ULONGLONG start = GetTickCount64();
    WaitWithoutTimer(start + 1000);
    ULONGLONG waited = GetTickCount64() - start;
    other.join();
    EXPECT_GE(waited, 990u);
    EXPECT_LT(ThreadCpuMilliseconds() - cpuBefore, 150.0) << "waiting must not spin on the queued quit";
    EXPECT_EQ(events, (std::vector<std::string>{"started", "posted 3"}));
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(PacedWaitTest, PumpMessagesStopsAtAQuitAndLeavesIt) {
    PostMessageW(hwnd, kPosted, 1, 0);
    PostMessageW(hwnd, kPosted, 2, 0);
    PostQuitMessage(3);
    PumpMessages();
    std::vector<std::string> expected = {"posted 1", "posted 2"};
    EXPECT_EQ(events, expected);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

}  // namespace
