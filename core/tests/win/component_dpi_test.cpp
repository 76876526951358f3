// The component at another display scale, as Wine can show it. A program without a DPI
// manifest runs DPI-unaware on Windows; the probe (dpi_probe.cpp) makes its thread so and
// measures the emulator stand-in through core.dll: the stand-in per-monitor aware (its
// default under Wine) or DPI-unaware, at 100 % and 150 %. In every case the template at
// the bottom right of the stand-in's screen is found where the stand-in shows it, and the
// clicks at its centre arrive there: the component works in the stand-in's own pixels.
#include <windows.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_utils.h"
#include "side_by_side.h"
#include "sprites.h"
#include "stand_in_process.h"
#include "text.h"
#include "wait_until.h"

namespace {

// The stand-in's client area ends just below and right of the lobby's start button
// (template 1 at 260, 720, 150 x 60): at 150 % an unaware caller that takes the sizes it
// is told sees only the top-left 280 x 527 of it.
constexpr wchar_t kClient[] = L"420x790";

// HKCU\Control Panel\Desktop LogPixels, the display's DPI, set while the object lives or
// until Restore, then put back as it was (also when it was not there). Wine reads it when a
// process starts, and a desktop's DPI when the desktop is made.
class DisplayDpiSetting {
public:
    explicit DisplayDpiSetting(DWORD dpi) {
        if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                            nullptr, &key_, nullptr) != ERROR_SUCCESS)
            return;
        DWORD size = sizeof previous_, type = 0;
        hadValue_ = RegQueryValueExW(key_, kValue, nullptr, &type, reinterpret_cast<BYTE*>(&previous_), &size) ==
                        ERROR_SUCCESS &&
                    type == REG_DWORD;
        set_ = RegSetValueExW(key_, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi) == ERROR_SUCCESS;
    }
    ~DisplayDpiSetting() {
        Restore();
        if (key_) RegCloseKey(key_);
    }
    DisplayDpiSetting(const DisplayDpiSetting&) = delete;
    DisplayDpiSetting& operator=(const DisplayDpiSetting&) = delete;
    bool IsSet() const { return set_; }
    void Restore() {
        if (!set_) return;
        set_ = false;
        if (hadValue_)
            RegSetValueExW(key_, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&previous_), sizeof previous_);
        else
            RegDeleteValueW(key_, kValue);
    }

private:
    static constexpr wchar_t kValue[] = L"LogPixels";
    HKEY key_ = nullptr;
    DWORD previous_ = 0;
    bool hadValue_ = false;
    bool set_ = false;
};

// A desktop of its own for one case: under Wine a per-monitor aware window is scaled for
// an unaware caller by its desktop's DPI, which is fixed when the desktop is made (the
// test's desktop was made at the session's start, at 96 DPI).
class ScopedDesktop {
public:
    explicit ScopedDesktop(std::wstring name)
        : name_(std::move(name)), desktop_(CreateDesktopW(name_.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr)) {}
    ~ScopedDesktop() {
        if (desktop_) CloseDesktop(desktop_);
    }
    ScopedDesktop(const ScopedDesktop&) = delete;
    ScopedDesktop& operator=(const ScopedDesktop&) = delete;
    explicit operator bool() const { return desktop_ != nullptr; }
    const std::wstring& Name() const { return name_; }

private:
    std::wstring name_;
    HDESK desktop_;
};

// A program started on a desktop; ended at the latest when the object goes.
class ProcessOnDesktop {
public:
    ProcessOnDesktop(const std::wstring& exe, const std::wstring& arguments, const std::wstring& desktop) {
        std::wstring command = L"\"" + exe + L"\" " + arguments;
        std::wstring desktopName = desktop;
        STARTUPINFOW si{sizeof si};
        si.lpDesktop = desktopName.data();
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
        process_ = ScopedHandle(pi.hProcess);
        ScopedHandle thread(pi.hThread);
    }
    ~ProcessOnDesktop() {
        if (process_.IsValid() && !Ended()) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 5000);
        }
    }
    ProcessOnDesktop(const ProcessOnDesktop&) = delete;
    ProcessOnDesktop& operator=(const ProcessOnDesktop&) = delete;
    bool Started() const { return process_.IsValid(); }
    bool Ended() const { return WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }

private:
    ScopedHandle process_;
};

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

struct ScaleCase {
    const char* name;
    int percent;
    bool standInUnaware;
    // Wine does not stretch a DPI-unaware window: at 150 % it paints 1:1 into the top left
    // of a client area half as large again, and a real click at the place Windows would
    // show its pixels at lands outside what it knows as its client area.
    bool realClickArrives;
};

// Named in ctest's list and gtest's messages by its name, not its bytes.
void PrintTo(const ScaleCase& scale, std::ostream* out) { *out << scale.name; }

class ComponentAtDisplayScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(ComponentAtDisplayScale, FindsTheTemplateAndClicksItWhereTheStandInShowsIt) {
    const ScaleCase& scale = GetParam();
    ScratchFolder folder(L"tarnhold-dpi-" + Widen(scale.name));
    const std::wstring picture = folder / L"105601.bmp", log = folder / L"standin.log", report = folder / L"probe.txt";
    ASSERT_TRUE(SpriteSheet().WriteTemplate(1, picture));
    {
        DisplayDpiSetting dpi(static_cast<DWORD>(scale.percent * USER_DEFAULT_SCREEN_DPI / 100));
        ASSERT_TRUE(dpi.IsSet());
        ScopedDesktop desktop(L"TarnholdDpi-" + std::to_wstring(GetCurrentProcessId()) + L"-" + Widen(scale.name));
        ASSERT_TRUE(desktop);
        ProcessOnDesktop standIn(BuildOutput(EMULATOR_EXE),
                                 std::wstring(L"--client ") + kClient + L" --log \"" + log + L"\"" +
                                     (scale.standInUnaware ? L" --dpi-unaware" : L""),
                                 desktop.Name());
        ProcessOnDesktop probe(BuildOutput(DPI_PROBE_EXE), L"\"" + report + L"\" \"" + picture + L"\"", desktop.Name());
        ASSERT_TRUE(standIn.Started() && probe.Started());
        // Once the probe has found the stand-in's window, both processes and the desktop
        // have read the scale: no other test sees it.
        WaitUntil([&] { return HasLine(ReadLines(report), "window found") || probe.Ended(); }, 120000);
        dpi.Restore();
        ASSERT_TRUE(WaitUntil([&] { return probe.Ended(); }, 120000)) << "the probe did not finish";
        WaitUntil([&] { return StandInLog(log).size() >= (scale.realClickArrives ? 3u : 2u); }, 20000);
    }

    const std::string at = std::string(": client ") + Narrow(kClient) + ", template at 260,720";
    EXPECT_SEQUENCE((std::vector<std::string>{"scale " + std::to_string(scale.percent), "window found",
                                              "normal" + at, "gdi" + at, "gdi2" + at,
                                              "posted click at 335,750: 1, error 0",
                                              "real click at 335,750: 1, error 0", "done"}),
                    ReadLines(report));
    // The posted click opens the lobby's button; the real one lands on the same spot of
    // the next screen, whose button lies outside this client area.
    std::vector<std::string> clicks = {"started: hold 3500 ms; waiting for the first click",
                                       "lobby -> ready: click at (335, 750) on template 1 at (260, 720)"};
    if (scale.realClickArrives)
        clicks.push_back("rejected on ready: click (335, 750) to (335, 750) misses template 1 at (1330, 720)");
    EXPECT_SEQUENCE(clicks, StandInLog(log));
}

const ScaleCase kScales[] = {
    {"per_monitor_at_100", 100, false, true},
    {"per_monitor_at_150", 150, false, true},
    {"unaware_at_100", 100, true, true},
    {"unaware_at_150", 150, true, false},
};

INSTANTIATE_TEST_SUITE_P(StandIn, ComponentAtDisplayScale, testing::ValuesIn(kScales),
                         [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

}  // namespace
