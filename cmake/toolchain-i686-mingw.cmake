# Cross build for 32-bit Windows, the product. 32-bit programs cannot run on this
# kernel: this build only compiles, links and packages.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(triple i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
