#pragma once
// Handler of the "loop" timer: plays one round against the emulator.
void RoundScript();
