#pragma once
// The names of the files in a folder, as Windows matches them.
#include <string>
#include <vector>

// The names (without the folder) of what `pattern` (such as L"stuck-*.bmp") matches in
// `folder`, "." and ".." left out, sorted; empty when the folder is missing.
std::vector<std::wstring> FileNamesIn(const std::wstring& folder, const std::wstring& pattern = L"*");
