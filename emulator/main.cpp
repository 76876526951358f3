// EmulatorStandIn: plays the part of the Android emulator and its game for TarnholdMoney.
// Options are in options.h.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "dpi_awareness.h"
#include "game_window.h"
#include "options.h"
#include "text.h"

namespace {

int WriteTemplates(const std::string& folder) {
    SpriteSheet sprites;
    if (!sprites.IsValid()) {
        fprintf(stderr, "EmulatorStandIn: cannot draw the pictures\n");
        return 1;
    }
    CreateDirectoryW(Widen(folder).c_str(), nullptr);
    for (int number = 1; number <= kTemplateCount; ++number) {
        std::string path = folder + "\\" + TemplateFileName(number);
        if (!sprites.WriteTemplate(number, Widen(path))) {
            fprintf(stderr, "EmulatorStandIn: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    std::vector<std::string> arguments;
    for (int i = 1; i < __argc; ++i) arguments.push_back(Narrow(__wargv[i]));
    StandInOptions options;
    std::string error;
    if (!ParseOptions(arguments, options, error)) {
        fprintf(stderr, "EmulatorStandIn: %s\n", error.c_str());
        return 2;
    }
    if (!options.templateFolder.empty()) return WriteTemplates(options.templateFolder);

    // The window takes the awareness of the thread that creates it.
    if (options.dpiUnaware && !MakeThreadDpiUnaware()) {
        fprintf(stderr, "EmulatorStandIn: this system cannot make the window DPI-unaware\n");
        return 1;
    }
    GameWindow window(options, true);
    if (!window.Create(0, 0)) {
        fprintf(stderr, "EmulatorStandIn: cannot create the window\n");
        return 1;
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
