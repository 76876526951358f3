#include "child_process.h"

#include "wait_until.h"

namespace {

struct WindowSearch {
    DWORD process;
    const wchar_t* className;
    HWND found = nullptr;
};

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<WindowSearch*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != search->process || !IsWindowVisible(hwnd)) return TRUE;
    wchar_t cls[64];
    if (search->className && (!GetClassNameW(hwnd, cls, 64) || lstrcmpW(cls, search->className) != 0)) return TRUE;
    search->found = hwnd;
    return FALSE;
}

}  // namespace

HWND FindTopLevelWindow(DWORD process, const wchar_t* className) {
    WindowSearch search{process, className};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

ChildProcess::~ChildProcess() {
    if (process_.IsValid() && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 5000);
    }
}

bool ChildProcess::Start(const std::wstring& exe, const std::wstring& arguments, const std::wstring& folder) {
    std::wstring command = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &si, &pi))
        return false;
    process_ = ScopedHandle(pi.hProcess);
    ScopedHandle thread(pi.hThread);
    id_ = pi.dwProcessId;
    return true;
}

HWND ChildProcess::WaitForWindow(const wchar_t* className) const {
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindTopLevelWindow(id_, className)) != nullptr; });
    return found;
}

long ChildProcess::ExitCode(DWORD milliseconds) const {
    auto ended = [this] { return WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; };
    if (!WaitUntil(ended, static_cast<int>(milliseconds))) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return static_cast<long>(code);
}
