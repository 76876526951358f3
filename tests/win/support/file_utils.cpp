#include "file_utils.h"

#include <shellapi.h>

#include <algorithm>
#include <sstream>

#include "scoped.h"
#include "text.h"

namespace {

void RemoveTree(const std::wstring& folder) {
    std::wstring from = folder + L'\0';  // double-terminated list
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
}

}  // namespace

ScratchFolder::ScratchFolder(const std::wstring& name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + name + L"-" + std::to_wstring(GetCurrentProcessId());
    RemoveTree(path_);
    CreateDirectoryW(path_.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

std::wstring BuildOutput(const char* unixPath) {
    std::wstring path = L"Z:" + Widen(unixPath);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

namespace {

std::optional<std::vector<unsigned char>> ReadFileIfReadable(const std::wstring& path) {
    ScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.IsValid()) return std::nullopt;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size)) return std::nullopt;
    std::vector<unsigned char> bytes(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty() && !ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
        return std::nullopt;
    bytes.resize(read);
    return bytes;
}

}  // namespace

std::vector<unsigned char> ReadWholeFile(const std::wstring& path) {
    return ReadFileIfReadable(path).value_or(std::vector<unsigned char>{});
}

std::optional<std::vector<std::string>> ReadTextLines(const std::wstring& path) {
    const std::optional<std::vector<unsigned char>> bytes = ReadFileIfReadable(path);
    if (!bytes) return std::nullopt;
    std::istringstream text(std::string(bytes->begin(), bytes->end()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> ReadLines(const std::wstring& path) {
    return ReadTextLines(path).value_or(std::vector<std::string>{});
}

bool WriteWholeFile(const std::wstring& path, const void* data, size_t size) {
    ScopedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    return file.IsValid() && WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

bool CopyInto(const std::wstring& source, const std::wstring& destination) {
    for (size_t slash = destination.find(L'\\', 3); slash != std::wstring::npos; slash = destination.find(L'\\', slash + 1))
        CreateDirectoryW(destination.substr(0, slash).c_str(), nullptr);
    return CopyFileW(source.c_str(), destination.c_str(), FALSE);
}

