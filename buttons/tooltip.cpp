// Tooltips of image buttons: one tooltip window shared by every button of the process.
#include <windows.h>
#include <commctrl.h>

#include "image_button.h"
#include "text.h"

HWND ToolTipWindow = nullptr;

namespace {

constexpr wchar_t kRegistered[] = L"Orvel_ToolTips";

HWND EnsureToolTipWindow() {
    if (ToolTipWindow) return ToolTipWindow;
    // Without a manifest nothing has loaded the common controls yet, and their window
    // classes exist only once they are initialised.
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    ToolTipWindow = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                    nullptr);
    // Line breaks in a text take effect, and wide texts wrap.
    if (ToolTipWindow) SendMessageW(ToolTipWindow, TTM_SETMAXTIPWIDTH, 0, 1024);
    return ToolTipWindow;
}

}  // namespace

void ImageButton::SetToolTip(const std::string& text, int style) {
    if (!hwnd_) return;
    HWND tips = EnsureToolTipWindow();
    std::wstring wide = Widen(text);
    // The record form that ends with lParam: every comctl32 version takes it.
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = hwnd_;
    tool.lpszText = wide.empty() ? nullptr : wide.data();
    if (!GetProperty(kRegistered)) {
        tool.uFlags = TTF_SUBCLASS | ((style & 1) ? 0 : TTF_CENTERTIP);
        GetClientRect(hwnd_, &tool.rect);
        // Marked only once the tool is in: without a tooltip window the next call adds it.
        if (tips && SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)))
            SetProperty(kRegistered, 1);
    } else {
        SendMessageW(tips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}
