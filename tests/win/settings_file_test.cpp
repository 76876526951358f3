// TarnholdMoney.ini as Notepad saves it: UTF-8 with a byte-order mark, UTF-16, or plain
// ASCII; a Chinese window title survives each, and absent keys stay absent.
#include "settings_file.h"

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "file_utils.h"
#include "text.h"

namespace {

std::string Utf8WithMark(const std::string& text) { return "\xEF\xBB\xBF" + text; }
std::string Utf16WithMark(const std::string& text) {
    std::wstring wide = L"\xFEFF" + Widen(text);
    return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
}

TEST(SettingsFile, ReadsWhatNotepadSaves) {
    const std::string both = "[run]\r\nwindow=夜神模拟器1\r\nstall_minutes=0.05\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::string> window, stall;
    };
    const Case cases[] = {
        {"UTF-8 with a mark", Utf8WithMark(both), "夜神模拟器1", "0.05"},
        {"UTF-16 with a mark", Utf16WithMark(both), "夜神模拟器1", "0.05"},
        {"ASCII", "[run]\r\nwindow=Nox 2\r\nstall_minutes=3\r\n", "Nox 2", "3"},
        {"one key", Utf8WithMark("[run]\r\nstall_minutes=ten\r\n"), std::nullopt, "ten"},
        {"an empty value", Utf16WithMark("[run]\r\nwindow=\r\n"), "", std::nullopt},
        {"another section", Utf8WithMark("[other]\r\nwindow=夜神模拟器1\r\n"), std::nullopt, std::nullopt},
        {"empty file", "", std::nullopt, std::nullopt},
    };
    ScratchFolder folder(L"tarnhold-settings");
    const std::wstring path = folder / L"TarnholdMoney.ini";
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteWholeFile(path, c.bytes.data(), c.bytes.size()));
        SettingsFileValues values = ReadSettingsFile(path);
        EXPECT_EQ(values.window, c.window) << c.what;
        EXPECT_EQ(values.stallMinutes, c.stall) << c.what;
    }
    SettingsFileValues none = ReadSettingsFile(folder / L"missing.ini");
    EXPECT_FALSE(none.window || none.stallMinutes);
}

}  // namespace
