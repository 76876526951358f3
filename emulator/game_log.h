#pragma once
// The stand-in's log: one UTF-8 line per step, rejection and finished round, appended to
// a file and written through at once, so that a test or the demo can read it while the
// stand-in runs. Each line starts with the seconds since the stand-in started.
#include <windows.h>

#include <string>

#include "scoped.h"

class GameLog {
public:
    // No path: lines go nowhere.
    explicit GameLog(const std::string& path);
    void Append(const std::string& line);

private:
    ScopedHandle file_;
    DWORD start_;
};
