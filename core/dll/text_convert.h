// Text crosses the COM boundary as BSTR (UTF-16) and lives inside as UTF-8.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <string_view>

namespace core {

std::string Utf8FromWide(std::wstring_view wide);
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromBstr(BSTR text);
BSTR BstrFromUtf8(std::string_view utf8);  // the caller owns it; null only without memory

}  // namespace core
