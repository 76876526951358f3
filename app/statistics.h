#pragma once
// The counters on the blue band of the main window.

// A finished round: rounds and coins go up and their labels show the new values.
void CountRound();

// Handler of the "时钟1" timer: ten more seconds of running time, unless stopping.
void OnElapsedTick();
