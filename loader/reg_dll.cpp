// RegDll.dll: makes the automation component creatable by its ProgID in the calling
// process, with no registry entry. The program writes this DLL to the temp folder, loads
// it and hands it the component's path once per process. Exported undecorated through
// reg_dll.def (and --kill-at on i686).
#include <windows.h>

#include "activation.h"

namespace {

constexpr char kProgId[] = "dm.dmsoft";

// Our own copy: the caller releases its text as soon as the call returns.
wchar_t* componentPath = nullptr;

}  // namespace

extern "C" int WINAPI SetDllPathW(const wchar_t* path, int /*reserved*/) {
    if (!path || !*path) return 0;
    size_t bytes = (lstrlenW(path) + 1) * sizeof(wchar_t);
    auto* copy = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, bytes));
    if (!copy) return 0;
    CopyMemory(copy, path, bytes);
    if (componentPath) HeapFree(GetProcessHeap(), 0, componentPath);
    componentPath = copy;
    return ActivateServer(componentPath, kProgId) ? 1 : 0;
}

extern "C" int WINAPI SetDllPathA(const char* path, int reserved) {
    if (!path) return 0;
    int n = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (n <= 0) return 0;
    auto* wide = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, n * sizeof(wchar_t)));
    if (!wide) return 0;
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide, n);
    int result = SetDllPathW(wide, reserved);
    HeapFree(GetProcessHeap(), 0, wide);
    return result;
}
