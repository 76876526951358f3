#pragma once
// Word to a user away from the screen: a stall's beginning (with the stuck screen) and end,
// a run ended by a fault, and progress every so many rounds when asked for, sent to the
// channel of TarnholdMoney.ini's [notify] by a sender of its own thread, so that no round
// and no message waits on the network. Without a channel nothing is sent. What becomes of
// each notice goes to the run log, the channel's address shown only up to its host.
#include <cstdint>
#include <optional>
#include <string>

// At start-up, after the log is open: the channel made ready, or the window's title naming
// the setting that keeps notices from going out.
void StartNotices();
// At exit, before the log closes: waits at most two seconds for notices still going out.
void FinishNotices();

// A wait for template `which` has lasted `waitedMs`; the stuck screen saved at `screenPath`
// goes with the notice as a JPEG.
void NoticeStallBegan(int which, uint64_t waitedMs, const std::optional<std::string>& screenPath);
// Template `which` showed after a stall of `stallMs`.
void NoticeStallOver(int which, uint64_t stallMs);
// The run ended for `cause`, in the words its message box shows.
void NoticeRunFault(const std::string& cause);
// A round finished: a progress notice every every_rounds rounds.
void NoticeRoundFinished();

// --notify-test: a test notice (with a small picture where the channel takes one) through
// the configured channel, and one message box saying how it went. 0 when delivered.
int RunNotifyTest();
