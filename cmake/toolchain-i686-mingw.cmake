# Cross build for 32-bit Windows, the product. This kernel runs no 32-bit x86 code: its
# programs run under Wine with user-mode emulation (tools/setup-i686), which wine-exec
# picks from the program's PE header.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(triple i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-exec)
