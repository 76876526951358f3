#include "statistics.h"

#include <string>

#include "globals.h"
#include "main_window.h"
#include "run_stats.h"

void CountRound() {
    AddRound(*RunStats);
    MainWindow.SetCaption(RoundsLabel, std::to_string(RunStats->Rounds));
    MainWindow.SetCaption(CoinsLabel, std::to_string(RunStats->Coins));
}

void OnElapsedTick() {
    if (StopFlag != 0) return;
    AddElapsedTick(*RunStats, TickCount);
    MainWindow.SetCaption(MinutesLabel, FormatMinutes(RunStats->Minutes));
}
