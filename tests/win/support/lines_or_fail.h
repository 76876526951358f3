#pragma once
// A file's lines, for a check on what it says: a file that cannot be read fails the test
// (its check would otherwise pass on no lines at all). Header-only: it reports through
// the test framework, which the support library does not link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_utils.h"
#include "text.h"

inline std::vector<std::string> ReadLinesOrFail(const std::wstring& path) {
    std::optional<std::vector<std::string>> lines = ReadTextLines(path);
    if (!lines) ADD_FAILURE() << "cannot read " << Narrow(path);
    return lines.value_or(std::vector<std::string>{});
}
