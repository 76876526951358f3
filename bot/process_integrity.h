#pragma once
// Whether the emulator runs above this program: Windows drops, without a sign, every
// message a process posts to a window of a process at a higher integrity level (an
// emulator started "as administrator" while the program is not), so no click of a run
// would ever arrive. Under Wine every process runs at the same level, so the tests reach
// the refusal through the seam below.
#include <windows.h>

#include <optional>

// The mandatory integrity level of a process (its label's RID: 0x2000 medium, 0x3000
// high, ...), or nothing when it cannot be read (no right to ask, or a process gone).
extern std::optional<DWORD> (*ProcessIntegrityLevel)(DWORD processId);

// True only when both levels can be read and the window's process runs higher than this
// one; a process that cannot be asked is given the benefit of the doubt.
bool RunsAboveThisProgram(HWND window);
