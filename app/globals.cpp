#include "globals.h"

#include <gdiplus.h>

#include "image_window.h"
#include "plugin_wrapper.h"
#include "run_stats.h"

int32_t StopFlag = 0;
uint32_t CurrentRun = 0;
PluginWrapper* Plugin = nullptr;
RunStatsRecord* RunStats = nullptr;
HWND EmulatorWindow = nullptr;
int32_t TickCount = 0;
ULONG_PTR GdiplusToken = 0;

void CreateGlobals() {
    Plugin = new PluginWrapper();
    RunStats = new RunStatsRecord();
}

void DestroyGlobals() {
    delete Plugin;
    Plugin = nullptr;
    delete RunStats;
    RunStats = nullptr;
    FreeFrameDimensionTimeGuid();
}

void StartGdiplus() {
    if (GdiplusToken) return;
    Gdiplus::GdiplusStartupInput input;  // version 1, no callback, background thread, codecs
    Gdiplus::GdiplusStartup(&GdiplusToken, &input, nullptr);
}
