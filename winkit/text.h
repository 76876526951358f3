#pragma once
// The program keeps text as UTF-8; Win32 and COM see UTF-16.
#include <windows.h>

#include <string>

std::wstring Widen(const std::string& utf8);
std::string Narrow(const wchar_t* utf16, int length = -1);
inline std::string Narrow(const std::wstring& utf16) {
    return Narrow(utf16.c_str(), static_cast<int>(utf16.size()));
}
// A new BSTR for a UTF-8 text; the caller frees it.
BSTR NewBstr(const std::string& utf8);

// "error 5 (Access is denied.)": a system error code with the system's own words for it,
// in the system's language; the code alone when the system has none.
std::string SystemErrorText(DWORD error);

// A window's title, up to 255 characters. GetWindowTextW alone: for another process's
// window it reads the title Windows keeps, sending no message, so a hung window never
// holds the caller (GetWindowTextLengthW would ask it).
std::string WindowTitle(HWND window);
