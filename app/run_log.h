#pragma once
// The run's record, to read in the morning: Log\TarnholdMoney.log beside the program,
// UTF-8, one line per event, each begun with the local time to the second. A copy of the
// program that finds the log held by another copy in the same folder writes
// TarnholdMoney-2.log (then -3, ...). At 1 MB a log becomes its .old.log. A log that
// cannot be written never stops a run: the lines are lost, and the main window's title
// says so once.
#include <windows.h>

#include <cstdint>
#include <string>

// Opens this copy's log and writes the start line (with the program's version).
void OpenRunLog();
// Writes the exit line and closes the log, after the lines before it are written.
void CloseRunLog();

// One line: "<yyyy-mm-dd hh:mm:ss> <text>".
void LogEvent(const std::string& text);
// The same from a thread other than the window's, between OpenRunLog and CloseRunLog; a
// line that cannot be written shows in the title at the window thread's next line.
void LogEventFromAnyThread(const std::string& text);

// "GO! window 0x… "<title>", <screen>": the window bound and its screen as the run sees it.
void LogGo(HWND emulator, const std::string& title, const std::string& screen);
void LogRoundFinished(int32_t round, int32_t coins, uint64_t milliseconds);

// The folder of the logs and the stuck screens: Log beside the program.
std::wstring LogFolder();

// The file this copy writes, or empty while no log is open.
std::wstring RunLogPath();
// This copy's number among the copies sharing the log's folder: 1 for TarnholdMoney.log,
// 2 for TarnholdMoney-2.log, ...; 0 while no log is open.
int RunLogCopy();
