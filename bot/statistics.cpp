#include "statistics.h"

#include <string>

#include "globals.h"
#include "main_window.h"
#include "run_stats.h"

void CountRound() {
    AddRound(*RunStats);
    MainWindow.SetCaption(Label11, std::to_string(RunStats->Rounds));
    MainWindow.SetCaption(Label12, std::to_string(RunStats->Coins));
}

void OnElapsedTick() {
    if (StopFlag != 0) return;
    AddElapsedTick(*RunStats, TickCount);
    MainWindow.SetCaption(Label13, FormatMinutes(RunStats->Minutes));
}
