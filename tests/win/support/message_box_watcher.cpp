#include "message_box_watcher.h"

#include "child_process.h"
#include "text.h"

namespace {

std::string WindowText(HWND hwnd) {
    wchar_t buffer[512];
    int n = GetWindowTextW(hwnd, buffer, 512);
    return Narrow(buffer, n);
}

BOOL CALLBACK ReadChild(HWND child, LPARAM lParam) {
    auto* seen = reinterpret_cast<SeenMessageBox*>(lParam);
    wchar_t cls[32];
    GetClassNameW(child, cls, 32);
    if (lstrcmpiW(cls, L"Static") != 0) return TRUE;
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
        seen->icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
    else if (seen->text.empty())
        seen->text = WindowText(child);
    return TRUE;
}

}  // namespace

MessageBoxWatcher::MessageBoxWatcher(HWND mainWindow, DWORD process)
    : mainWindow_(mainWindow), process_(process), thread_([this] { Watch(); }) {}

MessageBoxWatcher::~MessageBoxWatcher() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void MessageBoxWatcher::Watch() {
    while (!stop_) {
        if (HWND box = FindTopLevelWindow(process_, L"#32770")) {
            Sleep(50);  // let the box finish showing
            if (count_ == 0) {
                seen_.seen = true;
                seen_.title = WindowText(box);
                seen_.owner = GetWindow(box, GW_OWNER);
                seen_.mainWindowDisabled = mainWindow_ && !IsWindowEnabled(mainWindow_);
                EnumChildWindows(box, ReadChild, reinterpret_cast<LPARAM>(&seen_));
            }
            ++count_;
            // Press OK as a person would.
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
            for (int i = 0; i < 100 && IsWindow(box); ++i) Sleep(20);
        }
        Sleep(20);
    }
}

SeenMessageBox MessageBoxWatcher::Result() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return seen_;
}
