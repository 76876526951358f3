#include "cutter_window.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "cutting.h"
#include "match_report.h"
#include "nearest_match.h"
#include "probe_reply.h"
#include "program.h"
#include "template_files.h"
#include "resource_ids.h"
#include "text.h"
#include "window_props.h"

Form CutterWindow;
ScreenView CutterView;

namespace {

NearestMatchSearch Nearest;
// How long each template's probe took in the last check, for its line.
double ProbeMilliseconds[5] = {};

constexpr COLORREF kBlue = RGB(8, 148, 206);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);

constexpr int kToolbarHeight = 116;
constexpr int kBandTop = 68;
constexpr int kMinClientWidth = 984;
constexpr int kMinViewHeight = 240;
constexpr wchar_t kPreviousProc[] = L"TemplateCutter.PreviousProc";

void OnScreenshotClicked();
void OnCheckClicked();
template <int which>
void OnSaveClicked();

// A flat button in a thin blue frame: the frame's row and the button's row inside it.
constexpr ControlSpec FrameRow(const char* name, int x, int width) {
    return {.name = name, .kind = ControlKind::ShapeBox, .x = x, .y = 12, .width = width, .height = 30,
            .backColor = kWhite, .lineWidth = 1, .lineColor = kBlue};
}
constexpr ControlSpec ButtonRow(const char* name, int frame, int width, const char* caption, void (*onClick)()) {
    return {.name = name, .kind = ControlKind::SuperButton, .parent = frame, .x = 1, .y = 1, .width = width - 2,
            .height = 28, .text = caption, .font = {14, true}, .textColor = kBlue, .backColor = kWhite,
            .align = TextAlign::Center, .centerVertically = true, .onClick = onClick};
}
// White text on the blue band: what "检测" found for one template.
constexpr ControlSpec ResultRow(const char* name, int x) {
    return {.name = name, .kind = ControlKind::Label, .x = x, .y = kBandTop + 4, .width = 232, .height = 40,
            .font = {12, true}, .textColor = kWhite, .backColor = kBlue, .centerVertically = true, .wordWrap = true};
}

constexpr ControlSpec kControls[] = {
    ButtonRow("ScreenshotButton", ScreenshotFrame, 82, "截图", OnScreenshotClicked),
    FrameRow("ScreenshotFrame", 12, 82),
    ButtonRow("Save1Button", Save1Frame, 112, "存为 105601", OnSaveClicked<1>),
    FrameRow("Save1Frame", 106, 112),
    ButtonRow("Save2Button", Save2Frame, 112, "存为 105602", OnSaveClicked<2>),
    FrameRow("Save2Frame", 230, 112),
    ButtonRow("Save3Button", Save3Frame, 112, "存为 105603", OnSaveClicked<3>),
    FrameRow("Save3Frame", 354, 112),
    ButtonRow("Save4Button", Save4Frame, 112, "存为 105604", OnSaveClicked<4>),
    FrameRow("Save4Frame", 478, 112),
    ButtonRow("CheckButton", CheckFrame, 82, "检测", OnCheckClicked),
    FrameRow("CheckFrame", 602, 82),
    {.name = "SelectionLabel", .kind = ControlKind::Label, .x = 700, .y = 12, .width = 272, .height = 30,
     .text = "选区：无", .font = {12, false}, .textColor = kGrey, .backColor = kWhite, .centerVertically = true},
    {.name = "StatusLabel", .kind = ControlKind::Label, .x = 12, .y = 44, .width = 960, .height = 22,
     .font = {12, false}, .textColor = kGrey, .backColor = kWhite, .centerVertically = true},
    ResultRow("Result1Label", 12),
    ResultRow("Result2Label", 252),
    ResultRow("Result3Label", 492),
    ResultRow("Result4Label", 732),
    {.name = "ResultBand", .kind = ControlKind::Label, .y = kBandTop, .width = kMinClientWidth,
     .height = kToolbarHeight - kBandTop, .backColor = kBlue},
    {.name = "Toolbar", .kind = ControlKind::Label, .width = kMinClientWidth, .height = kToolbarHeight,
     .backColor = kWhite},
};
static_assert(std::size(kControls) == kCutterControlCount, "one row per CutterCtl");

void SetStatus(const std::string& text) { CutterWindow.SetCaption(StatusLabel, text); }

// Formatted, not concatenated: GCC 12 at -O3 warns wrongly (-Wrestrict) about a literal
// joined to std::to_string.
std::string Size(const RECT& r) {
    char text[48];
    snprintf(text, sizeof text, "%ld × %ld", r.right - r.left, r.bottom - r.top);
    return text;
}
std::string Point(LONG x, LONG y) {
    char text[48];
    snprintf(text, sizeof text, "(%ld, %ld)", x, y);
    return text;
}

void OnSelectionChanged() {
    RECT r = CutterView.Selection();
    CutterWindow.SetCaption(SelectionLabel, IsRectEmpty(&r) && !CutterView.Dragging()
                                                ? "选区：无"
                                                : "选区：" + Size(r) + "，左上角 " + Point(r.left, r.top));
}

void ClearResults() {
    Nearest.Stop();
    for (int which = 1; which <= 4; ++which)
        CutterWindow.SetCaption(Result1Label + which - 1, TemplateName(which) + "：未检测");
}

// The window's size fitted to the picture, as far as the work area allows; the view
// scrolls over the rest.
void FitWindowTo(const BitmapImage& picture) {
    HWND hwnd = CutterWindow.Handle();
    RECT view{0, 0, picture.Width(), picture.Height()};
    AdjustWindowRectEx(&view, 0, FALSE, WS_EX_CLIENTEDGE);
    RECT frame{0, 0, std::max<LONG>(kMinClientWidth, view.right - view.left),
               kToolbarHeight + std::max<LONG>(kMinViewHeight, view.bottom - view.top)};
    AdjustWindowRectEx(&frame, GetWindowLongW(hwnd, GWL_STYLE), FALSE, GetWindowLongW(hwnd, GWL_EXSTYLE));
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    int width = std::min<LONG>(frame.right - frame.left, work.right - work.left);
    int height = std::min<LONG>(frame.bottom - frame.top, work.bottom - work.top);
    SetWindowPos(hwnd, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// A new screenshot in the view; false (the view emptied, with a hint) when there is none.
bool TakeScreenshot() {
    BitmapImage picture = CaptureEmulatorScreen();
    if (picture.IsEmpty()) {
        CutterView.SetPicture({});
        CutterView.SetHint("没有截图。打开模拟器（窗口标题“夜神模拟器”）后按“截图”。");
        SetStatus("没有截图。");
        return false;
    }
    bool resized = picture.Width() != CutterView.Picture().Width() || picture.Height() != CutterView.Picture().Height();
    std::string size = std::to_string(picture.Width()) + " × " + std::to_string(picture.Height());
    CutterView.SetPicture(std::move(picture));
    if (resized) FitWindowTo(CutterView.Picture());
    SetStatus("模拟器画面 " + size + "。在图上按住左键拖出要找的图，再按“存为 …”保存。");
    return true;
}

void OnScreenshotClicked() {
    ClearResults();
    TakeScreenshot();
}

template <int which>
void OnSaveClicked() {
    RECT selection = CutterView.Selection();
    std::string saved = "已保存 " + TemplateRelativePath(which) + "（" + Size(selection) + "）。";
    switch (SaveTemplate(which, selection, CutterView.Picture())) {
        case SaveOutcome::Saved:
            SetStatus(saved + "按“检测”看程序能不能找到它。");
            break;
        case SaveOutcome::SavedFromChangedScreen:
            // Show what was really saved: the screen as it is now, the selection kept.
            TakeScreenshot();
            SetStatus(saved + "保存时模拟器的画面已经变了，文件里是现在的画面：请看看选区是否还对。");
            break;
        case SaveOutcome::Refused:
            break;
    }
}

std::string Milliseconds(double value) {
    char text[32];
    snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// The screen the view shows, as the component's search reads pixels.
engine::Image ShownScreen() {
    const BitmapImage& shown = CutterView.Picture();
    engine::Image screen(shown.Width(), shown.Height());
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) screen.at(x, y) = shown.Pixel(x, y);
    return screen;
}

void OnCheckClicked() {
    ClearResults();
    if (!TakeScreenshot()) return;
    std::vector<Outline> outlines;
    std::vector<PictureToMatch> notFound;
    int found = 0;
    for (int which = 1; which <= 4; ++which) {
        std::string name = TemplateName(which);
        TemplateCheck check = CheckTemplate(which);
        std::string text = name + "：";
        switch (check.outcome) {
            case TemplateCheck::Missing: text += "缺少图片文件"; break;
            case TemplateCheck::Unreadable: text += "文件不是可用的 BMP 图片"; break;
            case TemplateCheck::NotFound:
                text += "没找到\n用时 " + Milliseconds(check.milliseconds) + " 毫秒";
                if (std::optional<engine::Image> picture = ReadBmpFile(TemplatePath(ProgramDirectory(), which)))
                    notFound.push_back({which, std::move(*picture)});
                break;
            case TemplateCheck::Found:
                ++found;
                text += "找到，在 " + Point(check.at.x, check.at.y) + "\n用时 " + Milliseconds(check.milliseconds) + " 毫秒";
                outlines.push_back({{check.at.x, check.at.y, check.at.x + check.width, check.at.y + check.height}, name});
                break;
        }
        ProbeMilliseconds[which] = check.milliseconds;
        CutterWindow.SetCaption(Result1Label + which - 1, text);
    }
    CutterView.SetOutlines(std::move(outlines));
    if (!notFound.empty()) Nearest.Start(CutterWindow.Handle(), ShownScreen(), std::move(notFound));
    SetStatus("检测完毕：这个画面上找到 " + std::to_string(found) + " 张，按程序的找图方法（范围 1600 × 900，偏色 203040，相似度 0.8）。");
}

// A template the check did not find: how near it came, once that is known.
void ShowNearestMatch(const NearestMatch& answer) {
    if (!Nearest.IsCurrent(answer)) return;
    std::string text = TemplateName(answer.which) + "：未找到";
    if (answer.best)
        text += "：最接近 " + SharePercent(*answer.best) + "\n位于 " + Point(answer.best->x, answer.best->y) + "，用时 ";
    else
        text += "：图片比画面还大\n用时 ";
    CutterWindow.SetCaption(Result1Label + answer.which - 1, text + Milliseconds(ProbeMilliseconds[answer.which]) + " 毫秒");
}

// The view fills the window below the toolbar; the toolbar's white and blue stretch across.
void Layout(int width, int height) {
    MoveWindow(CutterWindow.Control(Toolbar), 0, 0, width, kToolbarHeight, TRUE);
    MoveWindow(CutterWindow.Control(ResultBand), 0, kBandTop, width, kToolbarHeight - kBandTop, TRUE);
    MoveWindow(CutterView.Handle(), 0, kToolbarHeight, width, std::max(0, height - kToolbarHeight), TRUE);
}

LRESULT CALLBACK CutterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SIZE:
            if (CutterView.Handle()) Layout(LOWORD(lParam), HIWORD(lParam));
            break;
        case kNearestMatchMessage: ShowNearestMatch(*TakeNearestMatch(lParam)); return 0;
        case WM_MOUSEWHEEL:
            // The wheel goes to the window with the focus; anywhere in the cutter it scrolls
            // the screen.
            return SendMessageW(CutterView.Handle(), msg, wParam, lParam);
        case WM_GETMINMAXINFO: {
            RECT frame{0, 0, kMinClientWidth, kToolbarHeight + kMinViewHeight};
            AdjustWindowRectEx(&frame, GetWindowLongW(hwnd, GWL_STYLE), FALSE, GetWindowLongW(hwnd, GWL_EXSTYLE));
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
            return 0;
        }
    }
    return CallPreviousProc(hwnd, kPreviousProc, msg, wParam, lParam);
}

void OnCutterCreated() {
    HWND hwnd = CutterWindow.Handle();
    SetWindowTextW(hwnd, L"TarnholdMoney 模板截取工具");
    HINSTANCE instance = GetModuleHandleW(nullptr);
    for (WPARAM which : {ICON_BIG, ICON_SMALL}) {
        int size = GetSystemMetrics(which == ICON_BIG ? SM_CXICON : SM_CXSMICON);
        if (HANDLE icon = LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON, size, size, LR_SHARED))
            SendMessageW(hwnd, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
    }
    RECT client;
    GetClientRect(hwnd, &client);
    CutterView.onSelectionChanged = OnSelectionChanged;
    CutterView.Create(hwnd, 0, kToolbarHeight, client.right, client.bottom - kToolbarHeight);
    SubclassOnce(hwnd, kPreviousProc, CutterProc);
    ClearResults();
    // Before the window shows: it opens at the picture's size, and covers nothing of the
    // emulator yet (under Wine another process's covered pixels cannot be read).
    TakeScreenshot();
}

const WindowSpec kCutterWindow = {
    .className = L"TarnholdMoney.TemplateCutter",
    .width = kMinClientWidth + 16,
    .height = kToolbarHeight + kMinViewHeight + 40,
    .style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
    .exStyle = 0,
    .onCreated = OnCutterCreated,
    .controls = kControls,
};

}  // namespace

bool OpenCutterWindow() { return CutterWindow.Load(kCutterWindow); }
