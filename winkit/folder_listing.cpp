#include "folder_listing.h"

#include <windows.h>

#include <algorithm>

#include "scoped.h"

std::vector<std::wstring> FileNamesIn(const std::wstring& folder, const std::wstring& pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    ScopedFind search(FindFirstFileW((folder + L"\\" + pattern).c_str(), &found));
    if (!search.IsValid()) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    std::sort(names.begin(), names.end());
    return names;
}
