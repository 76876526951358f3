#include "game_window.h"

#include <windowsx.h>

#include "scoped.h"
#include "text.h"
#include "window_object.h"

const wchar_t kEmulatorTitle[] = L"夜神模拟器";

namespace {

constexpr wchar_t kClassName[] = L"TarnholdMoney.EmulatorStandIn";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// With --moving: the moving rows scroll this far this often.
constexpr UINT_PTR kScrollTimer = 1;
constexpr UINT kScrollMilliseconds = 40;
constexpr int kScrollPixels = 4;

GamePoint PointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

UINT HangMessage() {
    static const UINT message = RegisterWindowMessageW(L"TarnholdMoney.EmulatorStandIn.Hang");
    return message;
}

std::wstring AnswerEventName(HWND window) {
    return L"TarnholdMoney.EmulatorStandIn.Answer." +
           std::to_wstring(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
}

GameWindow::GameWindow(const StandInOptions& options, bool endsProgram)
    : options_(options), game_(options.holdMilliseconds), log_(options.logPath), endsProgram_(endsProgram) {
    status_ = "hold " + std::to_string(options.holdMilliseconds) + " ms; waiting for the first click";
}

GameWindow::~GameWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
}

bool GameWindow::Create(int x, int y) {
    static const bool registered = [] {
        WNDCLASSEXW wc{sizeof wc};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        return RegisterClassExW(&wc) != 0;
    }();
    if (!scene_.IsValid() || !registered) return false;
    if (!options_.screenPath.empty() &&
        !scene_.ShowPicture(Widen(options_.screenPath), static_cast<int>(kClientHeight * options_.movingPercent / 100)))
        return false;
    RECT frame{0, 0, options_.clientWidth, options_.clientHeight};
    AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
    // The object rides along to WM_NCCREATE, the first message that can carry it.
    HWND hwnd = CreateWindowExW(0, kClassName, kEmulatorTitle, kStyle, x, y, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd) return false;
    if (scene_.MovingRows() > 0) SetTimer(hwnd, kScrollTimer, kScrollMilliseconds, nullptr);
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd);
    log_.Append("started: " + status_);
    return true;
}

LRESULT CALLBACK GameWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowObject<GameWindow>(hwnd, msg, lParam);
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (msg == WM_NCCREATE) self->hwnd_ = hwnd;
    return self->OnMessage(msg, wParam, lParam);
}

LRESULT GameWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    const uint32_t time = static_cast<uint32_t>(GetMessageTime());
    if (msg == HangMessage()) {
        Hang(static_cast<DWORD>(wParam));
        return 0;
    }
    switch (msg) {
        case WM_LBUTTONDOWN: Respond(game_.Press(PointOf(lParam), time)); return 0;
        case WM_LBUTTONUP: Respond(game_.Release(PointOf(lParam), time)); return 0;
        case WM_MOUSEMOVE: game_.Move(PointOf(lParam)); return 0;
        case WM_ERASEBKGND: return 1;  // the paint covers every pixel
        case WM_TIMER: {
            if (wParam != kScrollTimer) break;
            scene_.Scroll(kScrollPixels);
            const RECT moving{0, 0, kClientWidth, scene_.MovingRows()};
            InvalidateRect(hwnd_, &moving, FALSE);
            return 0;
        }
        case WM_PAINT: {
            ScopedPaint paint(hwnd_);
            scene_.Paint(paint, game_, status_);
            return 0;
        }
        case WM_PRINTCLIENT: scene_.Paint(reinterpret_cast<HDC>(wParam), game_, status_); return 0;
        case WM_NCDESTROY: {
            ForgetWindowObject(hwnd_);
            hwnd_ = nullptr;
            if (endsProgram_) PostQuitMessage(0);
            return 0;
        }
    }
    return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

void GameWindow::Hang(DWORD milliseconds) {
    ScopedHandle answer(CreateEventW(nullptr, TRUE, FALSE, AnswerEventName(hwnd_).c_str()));
    log_.Append("hanging: no message is taken for up to " + std::to_string(milliseconds) + " ms");
    if (answer.IsValid()) {
        WaitForSingleObject(answer, milliseconds);
        ResetEvent(answer);
    } else {
        Sleep(milliseconds);
    }
    log_.Append("answering again");
}

void GameWindow::Respond(const GameResponse& response) {
    if (response.kind == GameResponse::Kind::None) return;
    log_.Append(response.text);
    status_ = response.text;
    if (response.roundFinished) {
        std::string round = "round " + std::to_string(game_.Rounds()) + " finished";
        log_.Append(round);
        status_ = round;
    }
    InvalidateRect(hwnd_, nullptr, FALSE);
}
