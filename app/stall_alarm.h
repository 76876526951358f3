#pragma once
// The stall alarm, for a run left alone: when one wait for a picture lasts longer than the
// stall limit, the taskbar button flashes until the user brings the window forward, the
// log names the picture, the emulator's screen as the search sees it is saved to
// Log\stuck-<date>-<time>.bmp (the newest 20 are kept; see StuckScreenName), and the window's title (the
// taskbar's text) tells how long the wait has lasted. The log's stall line names the
// emulator's screen size and the display scale; a later line tells how near the picture
// came on the stuck screen, or that the screen is all one colour. The run goes on as ever; when the
// picture shows, or the run ends, everything comes back.
#include <windows.h>

#include <string>

// Every probe of the round: template 1..4, found or not.
void StallAlarmProbed(int which, bool found);
// The run ended (stopped, its window gone, a picture missing).
void EndStallAlarm();
// The program ends: waits for a look at a stuck screen still going on and logs it.
void FinishStallAlarm();

// "stuck-20261216-031502-042.bmp": the local time to the millisecond, and "-2" (the
// copy's number) for a copy of the program that is not the first, so that copies sharing
// the log's folder never write over each other's screens. The names sort by their time.
std::string StuckScreenName(const SYSTEMTIME& time, int copy);

// FlashWindowEx. Tests replace it to watch the calls: without a window manager a flash
// leaves nothing to see.
extern BOOL(WINAPI* FlashTaskbarButton)(PFLASHWINFO flash);
