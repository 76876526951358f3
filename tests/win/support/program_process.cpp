#include "program_process.h"

#include "program_controls.h"
#include "screen.h"
#include "text.h"
#include "wait_until.h"

bool LooksPainted(HWND main) { return !IsIconic(main) && ClientPixel(main, 75, 190) == RGB(8, 148, 206); }

ProgramProcess::ProgramProcess(const std::wstring& exe, const std::wstring& component) {
    folder_ = scratch_.emplace(L"tarnhold-run").Path();
    copied_ = CopyInto(exe, Exe());
    if (!component.empty()) copied_ = copied_ && CopyInto(component, *this / L"Bin\\core.dll");
}

ProgramProcess::ProgramProcess(InPlace existing) : folder_(std::move(existing.folder)), copied_(true) {}

bool ProgramProcess::Start(const std::wstring& arguments) {
    if (!copied_ || !process_.Start(Exe(), arguments, Folder())) return false;
    window_ = process_.WaitForWindow(L"TarnholdMoney.MainWindow");
    return window_ && WaitUntil([this] { return LooksPainted(window_); });
}

HWND ProgramProcess::Control(int row) const { return ProgramControl(window_, row); }

std::string ProgramProcess::Text(int row) const {
    wchar_t text[256];
    return Narrow(text, GetWindowTextW(Control(row), text, 256));
}

bool ProgramProcess::Click(int row) const {
    HWND control = Control(row);
    RECT r;
    if (!control || !GetClientRect(control, &r)) return false;
    POINT p = ScreenPointOf(control, r.right / 2, r.bottom / 2);
    SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!WaitUntil([&] { return WindowFromPoint(p) == control; })) return false;
    return RunXdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " sleep 0.1 click 1");
}

bool ProgramProcess::MoveBesideTheEmulator() const {
    RECT r;
    if (!window_ || !GetWindowRect(window_, &r)) return false;
    return MoveTo(GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left), GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top));
}

bool ProgramProcess::MoveTo(int x, int y) const {
    RECT r;
    if (!window_) return false;
    SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return WaitUntil([&] { return GetWindowRect(window_, &r) && r.left == x && r.top == y && LooksPainted(window_); });
}
