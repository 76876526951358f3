#include "settings_file.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "scoped.h"
#include "text.h"

namespace {

std::optional<std::vector<char>> ReadBytes(const std::wstring& path) {
    ScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file.IsValid() || !GetFileSizeEx(file, &size) || size.QuadPart > (1 << 20)) return std::nullopt;
    std::vector<char> bytes(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty() && (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                           read != bytes.size()))
        return std::nullopt;
    return bytes;
}

bool StartsWith(const std::vector<char>& bytes, const char* mark, size_t length) {
    return bytes.size() >= length && std::equal(mark, mark + length, bytes.begin());
}

// A UTF-16 copy with its byte-order mark, in the temp folder; empty when none was made.
std::wstring Utf16Copy(const std::vector<char>& bytes, size_t skip) {
    std::wstring text = L"\xFEFF" + Widen(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end()));
    wchar_t folder[MAX_PATH], path[MAX_PATH];
    if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"tmi", 0, path)) return {};
    ScopedHandle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr));
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (!file.IsValid() || !WriteFile(file, text.data(), size, &written, nullptr) || written != size) {
        DeleteFileW(path);
        return {};
    }
    return path;
}

std::optional<std::string> Value(const std::wstring& file, const wchar_t* key) {
    // A default that no file holds tells an absent key from an empty one.
    constexpr wchar_t kAbsent[] = L"\x1F";
    wchar_t value[1024];
    GetPrivateProfileStringW(L"run", key, kAbsent, value, static_cast<DWORD>(std::size(value)), file.c_str());
    if (std::wstring(value) == kAbsent) return std::nullopt;
    return Narrow(value);
}

}  // namespace

SettingsFileValues ReadSettingsFile(const std::wstring& path) {
    std::optional<std::vector<char>> bytes = ReadBytes(path);
    if (!bytes) return {};
    std::wstring readable = path, copy;
    if (StartsWith(*bytes, "\xEF\xBB\xBF", 3)) {
        copy = readable = Utf16Copy(*bytes, 3);
        if (copy.empty()) return {};
    }
    SettingsFileValues values{Value(readable, L"window"), Value(readable, L"stall_minutes")};
    if (!copy.empty()) DeleteFileW(copy.c_str());
    return values;
}
