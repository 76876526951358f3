// Rows of byte planes made from others: flipped copies, and the least or greatest byte of
// each 2 x 2 square. For the planes of the bound tests (mismatch_bound.h) and the window
// planes (window_planes.h); each instruction set's versions are in its EngineKernels table
// (engine_kernels.h).
#pragma once

#include <cstdint>

namespace engine {

// out[x] = in[x] ^ flip for x < n; `out` may be `in`.
using FlipBytesFn = void (*)(const std::uint8_t* in, std::int8_t* out, int n, int flip);

// One row of the least (or, `most`, the greatest) byte of each 2 x 2 square from two rows
// `top` and `low` of w bytes: down the two rows and across two neighbouring columns (past
// the edge the last column repeats), split into even and odd columns, flipped (xor `flip`).
// `work` holds w + 96 bytes; `top` and `low` may be read, and `even` and `odd` written, up to
// 31 bytes past their ends.
using PairRowFn = void (*)(const std::uint8_t* top, const std::uint8_t* low, int w, bool most, int flip,
                           std::uint8_t* work, std::int8_t* even, std::int8_t* odd);

}  // namespace engine
