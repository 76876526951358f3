#include "cutting.h"

#include <memory>

#include "emulator_binding.h"
#include "plugin_wrapper.h"
#include "program.h"
#include "template_probe.h"
#include "text.h"

namespace {

// The cutter's own component and the emulator window it is bound to.
std::unique_ptr<PluginWrapper> component;
HWND emulatorWindow = nullptr;

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring UnderProgram(const std::string& relative) { return Widen(ProgramDirectory() + "\\" + relative); }

// A file name in the temp folder that no other running cutter uses.
std::wstring TempFile(const wchar_t* name) {
    wchar_t folder[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    return std::wstring(folder, n) + L"TemplateCutter-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
}

bool EmulatorStillThere() { return emulatorWindow && IsWindow(emulatorWindow); }

}  // namespace

void OpenCutting() { component = std::make_unique<PluginWrapper>(); }
void CloseCutting() {
    component.reset();
    emulatorWindow = nullptr;
}


BitmapImage CaptureEmulatorScreen() {
    // The program's own message for a missing component says only that creating it
    // failed; here the user is setting things up, so name the file.
    if (!FileExists(UnderProgram("Bin\\core.dll"))) {
        ShowMessage("缺少插件文件：Bin\\core.dll", MB_ICONERROR);
        return {};
    }
    // The run's own steps, less its check of the templates, which the cutter is here to make.
    if (!FindEmulatorWindow(emulatorWindow) || !BindEmulatorWindow(*component, emulatorWindow)) return {};
    RECT client{};
    GetClientRect(emulatorWindow, &client);
    if (IsRectEmpty(&client)) {
        ShowMessage("模拟器窗口没有画面：它是不是最小化了？", MB_ICONINFORMATION);
        return {};
    }
    std::wstring file = TempFile(L"screen.bmp");
    BitmapImage picture;
    bool captured = component->Capture(0, 0, client.right, client.bottom, Narrow(file)) == 1 && picture.Load(file);
    DeleteFileW(file.c_str());
    if (!captured) {
        ShowMessage("无法截取模拟器窗口的画面。", MB_ICONERROR);
        return {};
    }
    return picture;
}

SaveOutcome SaveTemplate(int which, const RECT& selection, const BitmapImage& shown) {
    if (shown.IsEmpty()) {
        ShowMessage("还没有模拟器的截图：请先按“截图”。", MB_ICONINFORMATION);
        return SaveOutcome::Refused;
    }
    if (IsRectEmpty(&selection)) {
        ShowMessage("选区是空的（" + std::to_string(selection.right - selection.left) + " × " +
                        std::to_string(selection.bottom - selection.top) +
                        "）：请在截图上按住鼠标左键拖出一个矩形，再保存。",
                    MB_ICONINFORMATION);
        return SaveOutcome::Refused;
    }
    if (selection.right > kSearchWidth || selection.bottom > kSearchHeight) {
        ShowMessage("选区超出了程序找图的范围（画面左上角的 1600 × 900），程序找不到它。", MB_ICONINFORMATION);
        return SaveOutcome::Refused;
    }
    if (!EmulatorStillThere()) {
        ShowMessage(kNoEmulatorWindow, MB_ICONINFORMATION);
        return SaveOutcome::Refused;
    }
    std::string relative = TemplateRelativePath(which);
    // Where the program looks for it.
    std::wstring target = Widen(TemplatePath(ProgramDirectory(), which));
    CreateDirectoryW(UnderProgram("Bin").c_str(), nullptr);
    CreateDirectoryW(UnderProgram("Bin\\Img").c_str(), nullptr);
    // Written beside the target first: a capture that fails half way must not cost the
    // user the template that was there.
    std::wstring fresh = target + L".new";
    BitmapImage saved;
    bool written = component->Capture(selection.left, selection.top, selection.right, selection.bottom, Narrow(fresh)) == 1 &&
                   saved.Load(fresh) && saved.Width() == selection.right - selection.left &&
                   saved.Height() == selection.bottom - selection.top;
    // A read-only template is one the user protected. Windows refuses to replace it;
    // Wine's MoveFileEx would, so the attribute is looked at here.
    DWORD existing = GetFileAttributesW(target.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY)) written = false;
    if (written && !MoveFileExW(fresh.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        written = false;
    if (!written) {
        DeleteFileW(fresh.c_str());
        if (!EmulatorStillThere())
            ShowMessage(kNoEmulatorWindow, MB_ICONINFORMATION);
        else
            ShowMessage("无法写入图片文件：" + relative, MB_ICONERROR);
        return SaveOutcome::Refused;
    }
    return shown.Contains(saved, selection.left, selection.top) ? SaveOutcome::Saved : SaveOutcome::SavedFromChangedScreen;
}

TemplateCheck CheckTemplate(int which) {
    TemplateCheck check;
    std::wstring path = Widen(TemplatePath(ProgramDirectory(), which));
    if (!FileExists(path)) return check;
    BitmapImage picture;
    if (!picture.Load(path)) {
        check.outcome = TemplateCheck::Unreadable;
        return check;
    }
    check.width = picture.Width();
    check.height = picture.Height();
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    bool found = ProbeTemplate(*component, which, check.at);
    QueryPerformanceCounter(&end);
    check.milliseconds = static_cast<double>(end.QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
    check.outcome = found ? TemplateCheck::Found : TemplateCheck::NotFound;
    return check;
}
