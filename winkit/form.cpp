#include "form.h"

#include "controls.h"
#include "text.h"
#include "window_object.h"

namespace {

constexpr int kFirstControlId = 1000;

}  // namespace

LRESULT CALLBACK Form::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Form* form = WindowObject<Form>(hwnd, msg, lParam);
    if (!form || !form->spec_) return DefWindowProcW(hwnd, msg, wParam, lParam);
    const auto& controls = form->spec_->controls;
    switch (msg) {
        case WM_NCHITTEST: {
            // The whole window is a caption: a press anywhere that no button takes drags it.
            LRESULT hit = DefWindowProcW(hwnd, msg, wParam, lParam);
            return hit == HTCLIENT ? HTCAPTION : hit;
        }
        case WM_COMMAND: {
            size_t index = LOWORD(wParam) - kFirstControlId;
            if (HIWORD(wParam) == BN_CLICKED && index < controls.size() && controls[index].onClick)
                controls[index].onClick();
            return 0;
        }
        case WM_TIMER: {
            size_t index = wParam - kFirstControlId;
            if (index < controls.size() && controls[index].onTick) controls[index].onTick();
            return 0;
        }
        case WM_ENDSESSION:
            if (wParam && form->spec_->onSessionEnding) form->spec_->onSessionEnding();
            return 0;
        case WM_DESTROY:
            if (form->spec_->onDestroyed) form->spec_->onDestroyed();
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool Form::Load(const WindowSpec& spec) {
    spec_ = &spec;
    controls_.assign(spec.controls.size(), nullptr);
    periods_.assign(spec.controls.size(), 0);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterControlClasses()) return false;
    WNDCLASSEXW wc{sizeof wc};
    if (!GetClassInfoExW(instance, spec.className, &wc)) {
        wc = {sizeof wc};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        if (spec.iconResource) {
            // Shared icons, owned by the system: nothing to destroy.
            auto icon = [&](int size) {
                return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(spec.iconResource), IMAGE_ICON, size,
                                                     size, LR_SHARED));
            };
            wc.hIcon = icon(GetSystemMetrics(SM_CXICON));
            wc.hIconSm = icon(GetSystemMetrics(SM_CXSMICON));
        }
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = spec.className;
        if (!RegisterClassExW(&wc)) return false;
    }
    int x = (GetSystemMetrics(SM_CXSCREEN) - spec.width) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - spec.height) / 2;
    hwnd_ = CreateWindowExW(spec.exStyle, spec.className, L"", spec.style, x, y, spec.width, spec.height,
                            nullptr, nullptr, instance, this);
    if (!hwnd_) return false;
    for (size_t i = 0; i < spec.controls.size(); ++i) {
        if (!CreateControl(static_cast<int>(i))) return false;
    }
    if (spec.onCreated) spec.onCreated();
    // No UpdateWindow: the first paint comes from the message queue, which paints a
    // transparent child (an image button) after the siblings beneath it, as its face is
    // composed over their pixels. Windows keeps that order either way; Wine's UpdateWindow
    // paints children strictly front to back.
    ShowWindow(hwnd_, SW_SHOW);
    return true;
}

bool Form::CreateControl(int index) {
    const ControlSpec& c = spec_->controls[index];
    if (c.kind == ControlKind::Timer || controls_[index]) return true;
    // A container may come later in the table than what it holds.
    if (c.parent >= 0 && !CreateControl(c.parent)) return false;
    HWND parent = c.parent < 0 ? hwnd_ : controls_[c.parent];
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (c.kind == ControlKind::PictureButton) style |= BS_PUSHBUTTON;
    HWND hwnd = CreateWindowExW(0, ControlClassName(c.kind), Widen(c.text).c_str(), style, c.x, c.y, c.width,
                                c.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + index)),
                                GetModuleHandleW(nullptr), const_cast<ControlSpec*>(&c));
    if (!hwnd) return false;
    // The table lists controls front to back: each new one goes behind those before it.
    SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    controls_[index] = hwnd;
    return true;
}

HWND Form::Control(int index) const { return controls_.at(index); }

std::string Form::Caption(int index) const {
    HWND hwnd = Control(index);
    std::wstring text(GetWindowTextLengthW(hwnd) + 1, L'\0');
    text.resize(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size())));
    return Narrow(text);
}

void Form::SetCaption(int index, const std::string& text) { SetWindowTextW(Control(index), Widen(text).c_str()); }

void Form::SetTimerPeriod(int index, UINT milliseconds) {
    periods_.at(index) = milliseconds;
    UINT_PTR id = kFirstControlId + index;
    if (milliseconds == 0)
        KillTimer(hwnd_, id);
    else
        SetTimer(hwnd_, id, milliseconds, nullptr);
}

UINT Form::TimerPeriod(int index) const { return periods_.at(index); }

void Form::Minimise() { ShowWindow(hwnd_, SW_MINIMIZE); }
