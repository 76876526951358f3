#include "program.h"

#include <ole2.h>

#include "text.h"

namespace {

std::string programDirectory;
void (*exitCallback)() = nullptr;
bool exitCallbackRan = false;

}  // namespace

void InitToolkit() {
    static bool started = false;  // the entry may start it before the program's own start-up
    if (started) return;
    started = true;
    OleInitialize(nullptr);
    wchar_t path[MAX_PATH * 4];
    DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    std::wstring full(path, length);
    std::wstring::size_type slash = full.rfind(L'\\');
    std::wstring directory = slash == std::wstring::npos ? full : full.substr(0, slash);
    programDirectory = Narrow(directory);
    SetCurrentDirectoryW(directory.c_str());
}

const std::string& ProgramDirectory() { return programDirectory; }

void SetExitCallback(void (*callback)()) { exitCallback = callback; }

void RunExitCallback() {
    if (exitCallbackRan) return;
    exitCallbackRan = true;
    if (exitCallback) exitCallback();
}

void EndProgram(int exitCode) {
    RunExitCallback();
    ExitProcess(static_cast<UINT>(exitCode));
}

void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (msg.message == WM_QUIT) return;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void RunMessageLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void ShowMessage(const std::string& text, UINT icon) {
    MessageBoxW(nullptr, Widen(text).c_str(), L"信息：", MB_OK | MB_TASKMODAL | icon);
}
