#include "settings_file.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "scoped.h"
#include "text.h"
#include "utf8_check.h"

namespace {

constexpr LONGLONG kMostBytes = 1 << 20;

// The whole file, or nothing with `why` saying why not ("" for a file that is not there).
std::optional<std::vector<char>> ReadBytes(const std::wstring& path, std::string& why) {
    ScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file.IsValid() || !GetFileSizeEx(file, &size)) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) why = SystemErrorText(error);
        return std::nullopt;
    }
    if (size.QuadPart > kMostBytes) {
        why = "larger than 1 MB (" + std::to_string(size.QuadPart) + " bytes)";
        return std::nullopt;
    }
    std::vector<char> bytes(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty() && !ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) {
        why = SystemErrorText(GetLastError());
        return std::nullopt;
    }
    if (read != bytes.size()) {
        why = "it ended while being read";
        return std::nullopt;
    }
    return bytes;
}

// UTF-8 that the system's code page would garble: valid, and not all ASCII (which every
// code page reads alike).
bool NeedsUtf8Reading(const std::vector<char>& bytes) {
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
    return !ascii && IsUtf8(std::string_view(bytes.data(), bytes.size()));
}

std::string FileName(const std::wstring& path) { return Narrow(path.substr(path.find_last_of(L"\\/") + 1)); }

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

std::optional<std::string> Value(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    // A default that no file holds tells an absent key from an empty one.
    constexpr wchar_t kAbsent[] = L"\x1F";
    wchar_t value[1024];
    GetPrivateProfileStringW(section, key, kAbsent, value, static_cast<DWORD>(std::size(value)), file.c_str());
    if (std::wstring(value) == kAbsent) return std::nullopt;
    return Narrow(value);
}

}  // namespace

SettingsFileValues ReadSettingsFile(const std::wstring& path, std::vector<std::string>& notes,
                                    NotifyFileValues* notify) {
    std::string why;
    std::optional<std::vector<char>> bytes = ReadBytes(path, why);
    if (!bytes) {
        if (!why.empty()) notes.push_back(FileName(path) + " cannot be read: " + why);
        return {};
    }
    std::wstring readable = path, copy;
    const bool marked = StartsWith(*bytes, "\xEF\xBB\xBF", 3);
    if (marked || NeedsUtf8Reading(*bytes)) {
        copy = readable = Utf16Copy(*bytes, marked ? 3 : 0);
        if (copy.empty()) {
            notes.push_back(FileName(path) + " cannot be read: no copy could be made in the temp folder");
            return {};
        }
    }
    SettingsFileValues values{Value(readable, L"run", L"window"), Value(readable, L"run", L"stall_minutes"),
                              Value(readable, L"run", L"keep_display_on")};
    if (notify)
        *notify = {Value(readable, L"notify", L"url"), Value(readable, L"notify", L"kind"),
                   Value(readable, L"notify", L"chat_id"), Value(readable, L"notify", L"secret"),
                   Value(readable, L"notify", L"every_rounds")};
    if (!copy.empty()) DeleteFileW(copy.c_str());
    return values;
}
