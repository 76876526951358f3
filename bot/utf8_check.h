#pragma once
// Whether bytes are UTF-8 as the standard defines it, so that a text file saved without a
// byte-order mark (as Notepad saves by default) can be told from one in the system's
// code page. Plain byte handling, no windows.
#include <string_view>

// True when every sequence is well formed: no stray continuation byte, no sequence cut
// short, no overlong form, no surrogate (U+D800 to U+DFFF), nothing past U+10FFFF.
// Pure ASCII and the empty text are UTF-8 too.
bool IsUtf8(std::string_view bytes);
