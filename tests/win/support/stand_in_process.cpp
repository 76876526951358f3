#include "stand_in_process.h"

#include <algorithm>

#include "file_utils.h"
#include "wait_until.h"

bool StandInProcess::MoveTo(int x, int y) const {
    HWND window = Window();
    RECT r;
    return window && SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) &&
           WaitUntil([&] { return GetWindowRect(window, &r) && r.left == x && r.top == y; });
}

std::vector<std::string> StandInLog(const std::wstring& path) {
    std::vector<std::string> lines = ReadLines(path);
    for (std::string& line : lines) {
        const std::size_t words = line.find_first_not_of(" 0123456789.");
        line = words == std::string::npos ? std::string() : line.substr(words);
    }
    return lines;
}

int FinishedRounds(const std::wstring& path) {
    const std::vector<std::string> lines = StandInLog(path);
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        const std::string end = " finished";
        return line.rfind("round ", 0) == 0 && line.size() > end.size() &&
               line.compare(line.size() - end.size(), end.size(), end) == 0;
    }));
}
