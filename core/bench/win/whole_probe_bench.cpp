// The whole probe as the program makes it, under Wine: FindPicE(0, 0, 1600, 900, picture,
// "203040", 0.8, 0) through the component, bound with "gdi2" to the emulator stand-in in
// another process, every 100 ms, the picture absent. The stand-in shows a real picture
// (--screen) with none, 5 % or 30 % of it moving. The capture alone is timed the same
// way beside it (the component's own capture code), so the probe's two parts show.
// Usage: whole_probe_bench.exe SCREEN.bmp PICTURE.bmp   (tools/bench-wait runs it)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "child_process.h"
#include "file_utils.h"
#include "late_bound.h"
#include "text.h"
#include "window_capture.h"

namespace {

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

void Wait(int milliseconds) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        const DWORD now = GetTickCount();
        if (static_cast<int>(end - now) <= 0) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: whole_probe_bench SCREEN.bmp PICTURE.bmp\n");
        return 2;
    }
    core_test::ComApartment apartment;
    for (int moving : {0, 5, 30}) {
        ChildProcess standIn;
        standIn.Start(BuildOutput(EMULATOR_EXE),
                      L"--screen \"" + std::wstring(argv[1]) + L"\" --moving " + std::to_wstring(moving));
        HWND window = standIn.WaitForWindow();
        if (!window) {
            std::fprintf(stderr, "whole_probe_bench: the stand-in did not show its window\n");
            return 1;
        }
        core_test::Component dm = core_test::Component::FromDll();
        if (!dm.get() || dm.Int(L"BindWindow", window, L"gdi2", L"windows", L"windows", 0) != 1) {
            std::fprintf(stderr, "whole_probe_bench: cannot create or bind the component\n");
            return 1;
        }
        Wait(500);
        auto cpu = [] {
            FILETIME c, e, k, u;
            GetProcessTimes(GetCurrentProcess(), &c, &e, &k, &u);
            auto ms = [](FILETIME f) { return (static_cast<double>(f.dwHighDateTime) * 4294967296.0 + f.dwLowDateTime) / 1e4; };
            return ms(k) + ms(u);
        };
        if (moving == 0) {
            // Where the capture's time goes: this process's CPU per capture, each way.
            std::printf("capture of 1600 x 900 from the stand-in's window, CPU of this process per capture:");
            const std::pair<const char*, core::DisplayMode> modes[] = {
                {"window DC (gdi)", core::DisplayMode::kGdi}, {"screen (normal)", core::DisplayMode::kNormal},
                {"PrintWindow then window DC (gdi2, first try)", core::DisplayMode::kGdi2}};
            for (const auto& [name, mode] : modes) {
                const double c0 = cpu(), w0 = Now();
                core::WindowCapture capture;
                for (int i = 0; i < 20; ++i) capture.Read(window, mode, {0, 0, 1600, 900});
                std::printf(" %s %.0f ms (%.0f ms wall);", name, (cpu() - c0) / 20, (Now() - w0) / 20);
            }
            std::printf("\n\n| screen moving | probes | capture (median / 90 %%) | whole probe (median / 90 %%) | answer |\n"
                        "|---:|---:|---:|---:|---|\n");
        }
        constexpr int kProbes = 60;
        std::vector<double> capture, whole;
        core::WindowCapture capturer;  // as the component keeps it
        std::wstring answer;
        for (int i = 0; i < kProbes; ++i) {
            double t0 = Now();
            answer = dm.Text(L"FindPicE", 0, 0, 1600, 900, std::wstring(argv[2]), L"203040", 0.8, 0);
            double t1 = Now();
            Wait(50);
            double t2 = Now();
            auto pixels = capturer.Read(window, core::DisplayMode::kGdi2, {0, 0, 1600, 900});
            double t3 = Now();
            if (!pixels) {
                std::fprintf(stderr, "whole_probe_bench: capture failed\n");
                return 1;
            }
            if (i > 0) {  // the first probe has nothing remembered yet
                whole.push_back(t1 - t0);
                capture.push_back(t3 - t2);
            }
            Wait(50);
        }
        std::printf("| %d %% | %d | %.1f / %.1f ms | %.1f / %.1f ms | %s |\n", moving, kProbes - 1,
                    Percentile(capture, 0.5), Percentile(capture, 0.9), Percentile(whole, 0.5), Percentile(whole, 0.9),
                    Narrow(answer).c_str());
        std::fflush(stdout);
        PostMessageW(window, WM_CLOSE, 0, 0);
        standIn.ExitCode(10000);
    }
    return 0;
}
