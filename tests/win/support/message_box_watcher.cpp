#include "message_box_watcher.h"

#include "child_process.h"
#include "text.h"
#include "wait_until.h"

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
    // A look for boxes about every 20 ms for as long as the watcher lives: a scan that
    // only the test ends, not a wait for something.
    while (!stop_) {
        if (HWND box = FindTopLevelWindow(process_, L"#32770")) Handle(box);
        Sleep(20);
    }
}

void MessageBoxWatcher::Handle(HWND box) {
    // Shown means filled in: the text and the button are there before the box shows.
    WaitUntil([&] { return !IsWindow(box) || (IsWindowVisible(box) && GetDlgItem(box, IDOK)); });
    if (!IsWindow(box)) return;
    SeenMessageBox seen;
    seen.seen = true;
    seen.title = WindowText(box);
    seen.owner = GetWindow(box, GW_OWNER);
    seen.mainWindowDisabled = mainWindow_ && !IsWindowEnabled(mainWindow_);
    EnumChildWindows(box, ReadChild, reinterpret_cast<LPARAM>(&seen));
    {
        std::lock_guard lock(mutex_);
        seen_.push_back(seen);
    }
    ++count_;  // after the box is kept: a caller that sees the count can read its text
    // Press OK as a person would, again while the box is still there (under Wine a press
    // that comes as the box has only just shown can go unanswered), and count the box only
    // once however long it takes to go (up to a minute).
    for (int tries = 0; tries < 300 && IsWindow(box); ++tries) {
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
        WaitUntil([&] { return !IsWindow(box); }, 200);
    }
}

SeenMessageBox MessageBoxWatcher::Result() {
    std::vector<SeenMessageBox> all = Results();
    return all.empty() ? SeenMessageBox{} : all.front();
}

std::vector<SeenMessageBox> MessageBoxWatcher::Results() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    return seen_;
}

std::string MessageBoxWatcher::FirstText() {
    std::lock_guard lock(mutex_);
    return seen_.empty() ? std::string() : seen_.front().text;
}

std::vector<std::string> MessageBoxWatcher::Texts() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const SeenMessageBox& box : seen_) texts.push_back(box.text);
    return texts;
}
