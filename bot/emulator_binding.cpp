#include "emulator_binding.h"

#include <cstdint>
#include <cstdio>

#include "plugin_wrapper.h"
#include "program.h"
#include "run_settings.h"
#include "text.h"

const char kNoEmulatorWindow[] = "没有找到安卓模拟器窗口。";

namespace {

// A handle below 1, taken as a signed 32-bit number, counts as not found.
bool CountsAsFound(HWND window) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(window)) >= 1; }

}  // namespace

bool FindEmulatorWindow(HWND& window) {
    window = FindWindowExW(nullptr, nullptr, nullptr, Widen(kDefaultEmulatorTitle).c_str());
    if (!CountsAsFound(window)) {
        ShowMessage(kNoEmulatorWindow, MB_ICONINFORMATION);
        return false;
    }
    return true;
}

bool EmulatorClaim::Take(HWND window) {
    wchar_t name[64];
    swprintf(name, std::size(name), L"Local\\TarnholdMoney.Emulator.%llX",
             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
    SetLastError(ERROR_SUCCESS);
    ScopedHandle mark(CreateMutexW(nullptr, FALSE, name));
    if (!mark.IsValid() || GetLastError() == ERROR_ALREADY_EXISTS) return false;
    mark_ = std::move(mark);
    return true;
}

bool ClaimEmulatorWindow(const std::string& title, EmulatorClaim& claim, HWND& window) {
    claim.Release();
    const std::wstring wideTitle = Widen(title);
    for (window = FindWindowExW(nullptr, nullptr, nullptr, wideTitle.c_str()); window;
         window = FindWindowExW(nullptr, window, nullptr, wideTitle.c_str())) {
        if (CountsAsFound(window) && claim.Take(window)) return true;
    }
    ShowMessage(kNoEmulatorWindow, MB_ICONINFORMATION);
    return false;
}

bool BindEmulatorWindow(PluginWrapper& plugin, HWND window) {
    if (plugin.CreatePlugin(ProgramDirectory() + "\\Bin\\core.dll") == 0) {
        ShowMessage("插件创建失败。", MB_ICONERROR);
        return false;
    }
    int32_t hwnd = static_cast<int32_t>(reinterpret_cast<intptr_t>(window));
    if (plugin.BindWindow(hwnd, "gdi2", "windows", "windows", 0) < 1) {
        ShowMessage("窗口绑定失败。", MB_ICONERROR);
        return false;
    }
    return true;
}
