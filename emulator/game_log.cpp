#include "game_log.h"

#include <cstdio>

#include "text.h"

GameLog::GameLog(const std::string& path) : start_(GetTickCount()) {
    if (path.empty()) return;
    // Shared for reading, writing and deleting: readers follow the file while it grows.
    file_ = ScopedHandle(CreateFileW(Widen(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

void GameLog::Append(const std::string& line) {
    if (!file_.IsValid()) return;
    char stamp[32];
    DWORD elapsed = GetTickCount() - start_;
    snprintf(stamp, sizeof stamp, "%7lu.%03lu ", static_cast<unsigned long>(elapsed / 1000),
             static_cast<unsigned long>(elapsed % 1000));
    std::string text = stamp + line + "\n";
    DWORD written = 0;
    WriteFile(file_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}
