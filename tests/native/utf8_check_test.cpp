// Telling UTF-8 from other bytes: each way a sequence can be wrong, at its edges.
#include "utf8_check.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Utf8Check, WellFormedSequencesOnly) {
    struct Case {
        const char* what;
        std::string bytes;
        bool utf8;
    };
    const Case cases[] = {
        {"empty", "", true},
        {"ASCII", "[run]\r\nwindow=Nox 2\r\n", true},
        {"a NUL is ASCII", std::string("a\0b", 3), true},
        {"Chinese title", "window=夜神模拟器1", true},
        {"two bytes, lowest", "\xC2\x80", true},
        {"two bytes, highest", "\xDF\xBF", true},
        {"three bytes, lowest", "\xE0\xA0\x80", true},
        {"last before the surrogates", "\xED\x9F\xBF", true},
        {"first after the surrogates", "\xEE\x80\x80", true},
        {"byte-order mark", "\xEF\xBB\xBF", true},
        {"four bytes, lowest", "\xF0\x90\x80\x80", true},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", true},
        {"GBK bytes of the title", "\xD2\xB9\xC9\xF1\xC4\xA3\xC4\xE2\xC6\xF7", false},
        {"Latin-1 e acute", "caf\xE9", false},
        {"stray continuation", "a\x80", false},
        {"C0 overlong slash", "\xC0\xAF", false},
        {"C1 overlong", "\xC1\xBF", false},
        {"three-byte overlong", "\xE0\x9F\xBF", false},
        {"four-byte overlong", "\xF0\x8F\xBF\xBF", false},
        {"first surrogate", "\xED\xA0\x80", false},
        {"last surrogate", "\xED\xBF\xBF", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"F5 lead", "\xF5\x80\x80\x80", false},
        {"FF byte", "\xFF", false},
        {"cut short at the end", "\xE5\xA4", false},
        {"cut short by ASCII", "\xE5\xA4" "a", false},
        {"second continuation wrong", "\xE5\xA4\xC0", false},
        {"fourth byte wrong", "\xF0\x90\x80\x7F", false},
        {"good then bad", "夜神\xFE", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << c.what;
}

}  // namespace
