// Rows of captured pixels, whose top byte is whatever the system left there, against the
// search's images, whose top byte is clear. A probe compares and copies a whole window's
// worth ten times a second, so these run on vectors where the processor has them (the
// 32-bit build's own code has none).
#pragma once

#include <cstdint>

#include "image.h"

namespace engine {

// to[i] = from[i] with its top byte cleared, for i < n.
void CopyColours(const std::uint32_t* from, Pixel* to, int n);

// Whether every from[i], top byte aside, equals image[i], for i < n.
bool SameColours(const std::uint32_t* from, const Pixel* image, int n);

// Both as each instruction set's EngineKernels table (engine_kernels.h) holds them; the two
// above call the active table's.
using CopyColoursFn = void (*)(const std::uint32_t* from, Pixel* to, int n);
using SameColoursFn = bool (*)(const std::uint32_t* from, const Pixel* image, int n);

}  // namespace engine
