// Whether this build is for x86, the only processors the engine has vector loops for; if so,
// the intrinsics they are written in. Each such loop carries its own target attribute, so
// a build for a processor without SSE2 still holds them, and BestSimd() picks at run time.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TM_X86 1
#endif
