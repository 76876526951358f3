#pragma once
// Recorded sequences compared line by line: on a mismatch the expected and the actual
// lines are printed side by side, the differing rows marked, so that a missing or an
// extra step shows where it happened.
//
//   EXPECT_SEQUENCE(expected, actual);   // both std::vector<std::string>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace side_by_side {

// Display width of a UTF-8 line: code points, not bytes.
inline size_t Width(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

inline std::string Table(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
    size_t column = 8;  // "expected"
    for (const std::string& line : expected) column = std::max(column, Width(line));
    auto padded = [column](const std::string& text) { return text + std::string(column - Width(text), ' '); };
    std::ostringstream out;
    out << "    " << padded("expected") << " | actual\n";
    for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        std::string e = i < expected.size() ? expected[i] : "", a = i < actual.size() ? actual[i] : "";
        bool same = i < expected.size() && i < actual.size() && e == a;
        out << (same ? "    " : "!!  ") << padded(e) << " | " << a << "\n";
    }
    return out.str();
}

inline testing::AssertionResult SameSequence(const char* expectedText, const char* actualText,
                                             const std::vector<std::string>& expected,
                                             const std::vector<std::string>& actual) {
    if (expected == actual) return testing::AssertionSuccess();
    return testing::AssertionFailure() << actualText << " differs from " << expectedText << " (" << actual.size()
                                       << " lines, " << expected.size() << " expected):\n"
                                       << Table(expected, actual);
}

}  // namespace side_by_side

#define EXPECT_SEQUENCE(expected, actual) EXPECT_PRED_FORMAT2(::side_by_side::SameSequence, expected, actual)
#define ASSERT_SEQUENCE(expected, actual) ASSERT_PRED_FORMAT2(::side_by_side::SameSequence, expected, actual)
