#include "run_log.h"

#include <cstdio>
#include <memory>

#include "globals.h"
#include "line_log.h"
#include "program.h"
#include "text.h"
#include "title_notices.h"

namespace {

constexpr uint64_t kLogLimitBytes = 1 << 20;
constexpr int kMostCopies = 9;

std::unique_ptr<LineLog> Log;
std::wstring LogPath;
int LogCopy = 0;

std::string LocalTime() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char text[32];
    snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
             t.wSecond);
    return text;
}

std::wstring LogName(int copy, const wchar_t* ending) {
    std::wstring name = L"TarnholdMoney";
    if (copy > 1) name += L"-" + std::to_wstring(copy);
    return name + ending;
}

// The user learns from the title, not from a box that waits all night; the notice stays
// until the program ends.
void ShowFailureOnce() { ShowTitleNotice(TitleNotice::LogLost, "（日志无法写入）"); }

}  // namespace

std::wstring LogFolder() { return Widen(ProgramDirectory()) + L"\\Log"; }

void OpenRunLog() {
    const std::wstring folder = LogFolder();
    CreateDirectoryW(folder.c_str(), nullptr);
    Log = std::make_unique<LineLog>();
    // A log held by another copy of the program is refused with a sharing violation.
    for (int copy = 1; copy <= kMostCopies; ++copy) {
        const std::wstring path = folder + L"\\" + LogName(copy, L".log");
        if (Log->Open(path, folder + L"\\" + LogName(copy, L".old.log"), kLogLimitBytes)) {
            LogPath = path;
            LogCopy = copy;
            break;
        }
        if (Log->LastError() != ERROR_SHARING_VIOLATION) break;
    }
    if (!Log->IsOpen()) ShowFailureOnce();
    LogEvent("TarnholdMoney " TM_VERSION " started");
}

void CloseRunLog() {
    LogEvent("exit");
    Log.reset();
    LogPath.clear();
    LogCopy = 0;
}

void LogEvent(const std::string& text) {
    if (!Log || !Log->IsOpen()) return;
    Log->Append(LocalTime() + " " + text);
    if (Log->Failed()) ShowFailureOnce();
}

void LogEventFromAnyThread(const std::string& text) {
    if (Log && Log->IsOpen()) Log->Append(LocalTime() + " " + text);
}

void LogGo(HWND emulator, const std::string& title, const std::string& screen) {
    char handle[32];
    snprintf(handle, sizeof handle, "0x%llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(emulator)));
    LogEvent(std::string("GO! window ") + handle + " \"" + title + "\", " + screen);
}

void LogRoundFinished(int32_t round, int32_t coins, uint64_t milliseconds) {
    const uint64_t seconds = (milliseconds + 500) / 1000;
    char text[96];
    snprintf(text, sizeof text, "round %d finished: %d coins so far, took %llu:%02llu", round, coins,
             static_cast<unsigned long long>(seconds / 60), static_cast<unsigned long long>(seconds % 60));
    LogEvent(text);
}

std::wstring RunLogPath() { return LogPath; }

int RunLogCopy() { return LogCopy; }
