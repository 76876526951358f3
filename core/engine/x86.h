// Whether this build is for x86, the only processors the engine has vector kernels for. The
// kernels themselves live in files built for their instruction set (kernels_sse2.cpp,
// kernels_avx2.cpp); BestSimd() tells at run time which of them the processor runs.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define TM_X86 1
#endif
