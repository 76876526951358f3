#include "globals.h"

#include <gdiplus.h>

#include "drop_shadow.h"
#include "image_window.h"
#include "plugin_wrapper.h"
#include "run_log.h"
#include "run_notices.h"
#include "run_stats.h"
#include "stall_alarm.h"
#include "stream_bitmap.h"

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
    ShadowPicture5 = new StreamBitmap();
    ShadowPicture10 = new StreamBitmap();
}

void DestroyGlobals() {
    FinishStallAlarm();
    FinishNotices();
    CloseRunLog();
    delete Plugin;
    Plugin = nullptr;
    delete RunStats;
    RunStats = nullptr;
    delete ShadowPicture5;
    ShadowPicture5 = nullptr;
    delete ShadowPicture10;
    ShadowPicture10 = nullptr;
    FreeFrameDimensionTimeGuid();
}

void StartGdiplus() {
    if (GdiplusToken) return;
    Gdiplus::GdiplusStartupInput input;  // version 1, no callback, background thread, codecs
    Gdiplus::GdiplusStartup(&GdiplusToken, &input, nullptr);
}
