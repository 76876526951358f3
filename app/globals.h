#pragma once
// The program's global state. All of it lives from start-up to exit.
#include <windows.h>

#include <cstdint>

class PluginWrapper;
struct RunStatsRecord;

extern int32_t StopFlag;           // 0: a run may go on; 1: stop was asked for
extern uint32_t CurrentRun;        // identity of the current run; every "GO!" advances it
extern PluginWrapper* Plugin;       // the automation component, once created
extern RunStatsRecord* RunStats;    // rounds, coins, minutes
extern HWND EmulatorWindow;         // found by the last "GO!"
extern int32_t TickCount;           // 10-second ticks handled while running
extern ULONG_PTR GdiplusToken;

// Also the drop shadow's two pictures (ShadowPicture5 and ShadowPicture10, kept beside the shadow).
void CreateGlobals();
void DestroyGlobals();  // the exit callback
void StartGdiplus();
