// ReadCounters: prints what the running program's window shows, as one line for scripts:
//   rounds=12 coins=444 minutes=2.4 button=STOP!
// Exits 1 when no program window is found. The soak run reads the program's count with it.
#include <windows.h>

#include <cstdio>

#include "program_controls.h"
#include "text.h"

namespace {

std::string TextOf(HWND hwnd) {
    wchar_t text[256];
    return Narrow(text, GetWindowTextW(hwnd, text, 256));
}

}  // namespace

int main() {
    HWND main = FindWindowW(L"TarnholdMoney.MainWindow", nullptr);
    if (!main) {
        fprintf(stderr, "ReadCounters: no TarnholdMoney window\n");
        return 1;
    }
    auto text = [&](int row) { return TextOf(ProgramControl(main, row)); };
    printf("rounds=%s coins=%s minutes=%s button=%s\n", text(RoundsLabel).c_str(), text(CoinsLabel).c_str(),
           text(MinutesLabel).c_str(), text(GoStopButton).c_str());
    return 0;
}
