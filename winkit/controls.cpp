#include "controls.h"

#include <windowsx.h>

#include <memory>
#include <string>

#include "picture.h"
#include "scoped.h"
#include "text.h"

namespace {

// What a control window keeps for its life.
struct ControlState {
    const ControlSpec* spec;
    ScopedFont font;
    Picture picture;
    bool hover = false;
    bool pressed = false;
};

ControlState* StateOf(HWND hwnd) {
    return reinterpret_cast<ControlState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
    ScopedBrush brush(CreateSolidBrush(color));
    FillRect(dc, &rect, brush);
}

// Draws the window's current text (its caption) as the control's spec lays it out.
void DrawControlText(HWND hwnd, HDC dc, const ControlState& state, RECT rect, COLORREF color) {
    const ControlSpec& spec = *state.spec;
    std::wstring text(GetWindowTextLengthW(hwnd) + 1, L'\0');
    text.resize(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size())));
    if (text.empty()) return;

    ScopedSelect font(dc, state.font);
    SetTextColor(dc, color);
    SetBkMode(dc, TRANSPARENT);
    UINT format = DT_NOPREFIX;
    format |= spec.align == TextAlign::Right ? DT_RIGHT : spec.align == TextAlign::Center ? DT_CENTER : DT_LEFT;
    if (spec.wordWrap) {
        format |= DT_WORDBREAK | DT_EDITCONTROL;
        if (spec.centerVertically) {
            // DT_VCENTER only works on single lines: measure the wrapped text and centre it.
            RECT measured = rect;
            DrawTextW(dc, text.c_str(), -1, &measured, format | DT_CALCRECT);
            int offset = ((rect.bottom - rect.top) - (measured.bottom - measured.top)) / 2;
            if (offset > 0) rect.top += offset;
        }
    } else {
        format |= DT_SINGLELINE;
        if (spec.centerVertically) format |= DT_VCENTER;
    }
    DrawTextW(dc, text.c_str(), -1, &rect, format);
}

void PaintLabel(HWND hwnd, HDC dc, const ControlState& state) {
    RECT rect;
    GetClientRect(hwnd, &rect);
    FillSolid(dc, rect, state.spec->backColor);
    DrawControlText(hwnd, dc, state, rect, state.spec->textColor);
}

void PaintPictureBox(HWND hwnd, HDC dc, const ControlState& state) {
    RECT rect;
    GetClientRect(hwnd, &rect);
    FillSolid(dc, rect, state.spec->backColor);
    if (state.spec->stretchPicture)
        state.picture.Draw(dc, 0, 0, rect.right, rect.bottom);
    else
        state.picture.Draw(dc, 0, 0, state.picture.Width(), state.picture.Height());
}

void PaintShapeBox(HWND hwnd, HDC dc, const ControlState& state) {
    const ControlSpec& spec = *state.spec;
    RECT rect;
    GetClientRect(hwnd, &rect);
    FillSolid(dc, rect, spec.backColor);
    // The outline lies inside the frame: a pen of width w is centred on its path,
    // so the path runs w/2 in from the edges.
    int w = spec.lineWidth;
    ScopedPen pen(CreatePen(w > 0 ? PS_SOLID | PS_INSIDEFRAME : PS_NULL, w, spec.lineColor));
    ScopedSelect selectPen(dc, pen);
    ScopedSelect selectBrush(dc, GetStockObject(spec.filled ? DC_BRUSH : NULL_BRUSH));
    SetDCBrushColor(dc, spec.backColor);
    if (spec.shape == ShapeKind::Circle)
        Ellipse(dc, 0, 0, rect.right, rect.bottom);
    else
        Rectangle(dc, 0, 0, rect.right, rect.bottom);
}

void PaintSuperButton(HWND hwnd, HDC dc, const ControlState& state) {
    RECT rect;
    GetClientRect(hwnd, &rect);
    // Idle: blue text on white; hovered or pressed: white text on blue, pressed text one
    // pixel lower.
    bool lit = state.hover || state.pressed;
    FillSolid(dc, rect, lit ? state.spec->textColor : state.spec->backColor);
    if (state.pressed) OffsetRect(&rect, 0, 1);
    DrawControlText(hwnd, dc, state, rect, lit ? state.spec->backColor : state.spec->textColor);
}

void Paint(HWND hwnd, const ControlState& state) {
    ScopedPaint paint(hwnd);
    switch (state.spec->kind) {
        case ControlKind::Label: PaintLabel(hwnd, paint, state); break;
        case ControlKind::PictureBox: PaintPictureBox(hwnd, paint, state); break;
        case ControlKind::ShapeBox: PaintShapeBox(hwnd, paint, state); break;
        case ControlKind::SuperButton: PaintSuperButton(hwnd, paint, state); break;
        default: break;
    }
}

// The super button behaves like a push button: a press and a release over it is a click.
LRESULT SuperButtonMouse(HWND hwnd, UINT msg, LPARAM lParam, ControlState& state) {
    switch (msg) {
        case WM_MOUSEMOVE:
            if (!state.hover) {
                state.hover = true;
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
                TrackMouseEvent(&track);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            if (state.pressed) {
                RECT rect;
                GetClientRect(hwnd, &rect);
                POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                state.hover = PtInRect(&rect, pt);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        case WM_MOUSELEAVE:
            state.hover = false;
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            state.pressed = true;
            SetCapture(hwnd);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONUP: {
            if (!state.pressed) return 0;
            state.pressed = false;
            ReleaseCapture();
            RECT rect;
            GetClientRect(hwnd, &rect);
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            InvalidateRect(hwnd, nullptr, FALSE);
            if (PtInRect(&rect, pt) && state.spec->onClick) state.spec->onClick();
            return 0;
        }
        case WM_CAPTURECHANGED:
            state.pressed = false;
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
    }
    return 0;
}

LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* spec = static_cast<const ControlSpec*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        auto state = std::make_unique<ControlState>();
        state->spec = spec;
        if (spec->font.pixels) state->font = ScopedFont(CreateFormFont(spec->font));
        if (spec->pictureResource) state->picture.LoadResource(spec->pictureResource);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state.release()));
    }
    ControlState* state = StateOf(hwnd);
    if (!state) return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_NCDESTROY:
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            delete state;
            return 0;
        case WM_NCHITTEST:
            // Only the super button takes the mouse; a press anywhere else drags the window.
            if (state->spec->kind != ControlKind::SuperButton) return HTTRANSPARENT;
            break;
        case WM_ERASEBKGND:
            return 1;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(state->font.Get());
        case WM_PAINT:
            Paint(hwnd, *state);
            return 0;
        case WM_SETTEXT: {
            LRESULT result = DefWindowProcW(hwnd, msg, wParam, lParam);
            InvalidateRect(hwnd, nullptr, FALSE);
            return result;
        }
        case WM_MOUSEMOVE: case WM_MOUSELEAVE: case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP: case WM_CAPTURECHANGED:
            if (state->spec->kind == ControlKind::SuperButton) return SuperButtonMouse(hwnd, msg, lParam, *state);
            break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

const wchar_t* ControlClassName(ControlKind kind) {
    switch (kind) {
        case ControlKind::Label: return L"TarnholdMoney.Label";
        case ControlKind::PictureBox: return L"TarnholdMoney.PictureBox";
        case ControlKind::ShapeBox: return L"TarnholdMoney.ShapeBox";
        case ControlKind::SuperButton: return L"TarnholdMoney.SuperButton";
        case ControlKind::PictureButton: return L"Button";
        case ControlKind::Timer: return nullptr;
    }
    return nullptr;
}

bool RegisterControlClasses() {
    for (ControlKind kind : {ControlKind::Label, ControlKind::PictureBox, ControlKind::ShapeBox,
                             ControlKind::SuperButton}) {
        WNDCLASSEXW wc{sizeof wc};
        HINSTANCE instance = GetModuleHandleW(nullptr);
        if (GetClassInfoExW(instance, ControlClassName(kind), &wc)) continue;
        wc = {sizeof wc};
        wc.style = kind == ControlKind::SuperButton ? CS_DBLCLKS : 0;
        wc.lpfnWndProc = ControlProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = ControlClassName(kind);
        if (!RegisterClassExW(&wc)) return false;
    }
    return true;
}

HFONT CreateFormFont(const FontSpec& font) {
    LOGFONTW lf{};
    lf.lfHeight = -font.pixels;
    lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = GB2312_CHARSET;
    lstrcpynW(lf.lfFaceName, L"微软雅黑", LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}
