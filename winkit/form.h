#pragma once
// Windows described by a table of controls and loaded from it. Every control is a real
// child window (timers excepted), created front to back in the table's order.
#include <windows.h>

#include <span>
#include <string>
#include <vector>

enum class ControlKind { Label, PictureBox, ShapeBox, SuperButton, PictureButton, Timer };
enum class TextAlign { Left, Center, Right };
enum class ShapeKind { Rectangle, Circle };

struct FontSpec {
    int pixels = 0;  // character height; 0: the control has no text
    bool bold = false;
};

// One control. `parent` is the index of the containing control in the same table, or -1
// for the window itself. Colours are COLORREFs.
struct ControlSpec {
    const char* name;
    ControlKind kind;
    int parent = -1;
    int x = 0, y = 0, width = 0, height = 0;
    const char* text = "";
    FontSpec font{};
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backColor = RGB(255, 255, 255);
    TextAlign align = TextAlign::Left;
    bool centerVertically = false;
    bool wordWrap = false;
    ShapeKind shape = ShapeKind::Rectangle;
    int lineWidth = 0;  // shape outline, drawn inside the frame
    COLORREF lineColor = RGB(0, 0, 0);
    bool filled = false;  // shape interior painted with backColor
    int pictureResource = 0;  // RCDATA id of an encoded picture
    bool stretchPicture = false;  // else drawn at its own size from the top-left corner
    void (*onClick)() = nullptr;
    void (*onTick)() = nullptr;  // timers
};

struct WindowSpec {
    const wchar_t* className;
    int width, height;
    DWORD style, exStyle;
    int iconResource = 0;  // the executable's ICON group for the taskbar and Alt+Tab; 0: none
    void (*onCreated)() = nullptr;
    void (*onDestroyed)() = nullptr;  // closed by any means; the message loop ends after it
    // Windows is ending the session (shutdown, restart, log-off): the process may be ended
    // any moment after this returns, without its window being destroyed.
    void (*onSessionEnding)() = nullptr;
    std::span<const ControlSpec> controls;
};

// A loaded window: its handle and one handle per control (null for timers).
class Form {
public:
    // Creates the window centred on the primary screen, all controls, runs onCreated, shows it.
    bool Load(const WindowSpec& spec);
    HWND Handle() const { return hwnd_; }
    HWND Control(int index) const;
    const ControlSpec& Spec(int index) const { return spec_->controls[index]; }

    std::string Caption(int index) const;
    void SetCaption(int index, const std::string& text);

    // A timer's period is its switch: 0 disarms it, anything else (re)arms it.
    void SetTimerPeriod(int index, UINT milliseconds);
    UINT TimerPeriod(int index) const;

    void Minimise();

private:
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    bool CreateControl(int index);

    const WindowSpec* spec_ = nullptr;
    HWND hwnd_ = nullptr;
    std::vector<HWND> controls_;
    std::vector<UINT> periods_;
};
