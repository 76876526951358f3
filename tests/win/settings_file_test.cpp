// TarnholdMoney.ini as Notepad saves it: UTF-8 with or without a byte-order mark, UTF-16,
// the system's code page, or plain ASCII; a Chinese window title survives each, and absent
// keys stay absent. A file that is there but cannot be read is named with its reason.
#include "settings_file.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_utils.h"
#include "scoped.h"
#include "text.h"

namespace {

std::string Utf8WithMark(const std::string& text) { return "\xEF\xBB\xBF" + text; }
std::string Utf16WithMark(const std::string& text) {
    std::wstring wide = L"\xFEFF" + Widen(text);
    return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
}

// Bytes in the system's code page as the system reads them, in UTF-8.
std::string FromAnsi(const std::string& bytes) {
    const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), length);
    return Narrow(wide);
}

TEST(SettingsFile, ReadsWhatNotepadSaves) {
    const std::string both = "[run]\r\nwindow=夜神模拟器1\r\nstall_minutes=0.05\r\n";
    // "夜神模拟器1" in GBK (code page 936), which is not UTF-8: read in whatever code page
    // the system has, as the profile functions read it (the title itself on a Chinese
    // system).
    const std::string gbkTitle = "\xD2\xB9\xC9\xF1\xC4\xA3\xC4\xE2\xC6\xF7" "1";
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::string> window, stall;
    };
    const Case cases[] = {
        {"UTF-8 with a mark", Utf8WithMark(both), "夜神模拟器1", "0.05"},
        {"UTF-8 without a mark", both, "夜神模拟器1", "0.05"},
        {"UTF-16 with a mark", Utf16WithMark(both), "夜神模拟器1", "0.05"},
        {"system code page", "[run]\r\nwindow=" + gbkTitle + "\r\nstall_minutes=1\r\n", FromAnsi(gbkTitle), "1"},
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
        std::vector<std::string> notes;
        SettingsFileValues values = ReadSettingsFile(path, notes);
        EXPECT_EQ(values.window, c.window) << c.what;
        EXPECT_EQ(values.stallMinutes, c.stall) << c.what;
        EXPECT_EQ(notes, std::vector<std::string>()) << c.what;
    }
    std::vector<std::string> notes;
    SettingsFileValues none = ReadSettingsFile(folder / L"missing.ini", notes);
    EXPECT_FALSE(none.window || none.stallMinutes);
    EXPECT_EQ(notes, std::vector<std::string>()) << "a missing file is no news";
}

TEST(SettingsFile, ReadsKeepDisplayOnAsWritten) {
    ScratchFolder folder(L"tarnhold-settings");
    const std::wstring path = folder / L"TarnholdMoney.ini";
    const std::string text = "[run]\r\nkeep_display_on=1\r\n";
    ASSERT_TRUE(WriteWholeFile(path, text.data(), text.size()));
    std::vector<std::string> notes;
    SettingsFileValues values = ReadSettingsFile(path, notes);
    EXPECT_EQ(values.keepDisplayOn, "1");
    EXPECT_FALSE(values.window || values.stallMinutes);
}

// Where notices go: every key of [notify] as written, a key, token and secret included (the
// file is the one place they are kept), and none of them taken from [run].
TEST(SettingsFile, ReadsTheNotifySection) {
    ScratchFolder folder(L"tarnhold-settings");
    const std::wstring path = folder / L"TarnholdMoney.ini";
    const std::string text =
        "[run]\r\nwindow=夜神模拟器1\r\nurl=http://wrong.example/\r\n"
        "[notify]\r\nurl=https://oapi.dingtalk.com/robot/send?access_token=T0K&x=1\r\nkind=dingtalk\r\n"
        "chat_id=-100123\r\nsecret=SEC0123\r\nevery_rounds=5\r\n";
    ASSERT_TRUE(WriteWholeFile(path, text.data(), text.size()));
    std::vector<std::string> notes;
    NotifyFileValues notify;
    const SettingsFileValues values = ReadSettingsFile(path, notes, &notify);
    EXPECT_EQ(values.window, "夜神模拟器1");
    EXPECT_EQ(notify.url, "https://oapi.dingtalk.com/robot/send?access_token=T0K&x=1");
    EXPECT_EQ(notify.kind, "dingtalk");
    EXPECT_EQ(notify.chatId, "-100123");
    EXPECT_EQ(notify.secret, "SEC0123");
    EXPECT_EQ(notify.everyRounds, "5");

    const std::string runOnly = "[run]\r\nwindow=Nox\r\n";
    ASSERT_TRUE(WriteWholeFile(path, runOnly.data(), runOnly.size()));
    notify = {};
    ReadSettingsFile(path, notes, &notify);
    EXPECT_FALSE(notify.url || notify.kind || notify.chatId || notify.secret || notify.everyRounds);
    EXPECT_TRUE(notes.empty());
}

// Held by another program without sharing, a folder by the file's name, a file too
// large: the defaults, and one note that names the file and says why.
TEST(SettingsFile, AFileThatCannotBeReadIsNamedWithItsReason) {
    ScratchFolder folder(L"tarnhold-settings");
    const std::wstring path = folder / L"TarnholdMoney.ini";
    const std::string text = "[run]\r\nwindow=Nox 2\r\n";
    ScopedHandle holder;
    struct Case {
        const char* what;
        std::function<bool()> make;
        std::string why;
    };
    const Case cases[] = {
        {"held without sharing",
         [&] {
             if (!WriteWholeFile(path, text.data(), text.size())) return false;
             holder = ScopedHandle(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
             return holder.IsValid();
         },
         SystemErrorText(ERROR_SHARING_VIOLATION)},
        {"a folder", [&] { return CreateDirectoryW(path.c_str(), nullptr) != FALSE; },
         SystemErrorText(ERROR_ACCESS_DENIED)},
        {"over 1 MB",
         [&] {
             std::string big = text + std::string((1 << 20) + 1 - text.size(), ' ');
             return WriteWholeFile(path, big.data(), big.size());
         },
         "larger than 1 MB (1048577 bytes)"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.make()) << c.what << ": " << GetLastError();
        std::vector<std::string> notes;
        SettingsFileValues values = ReadSettingsFile(path, notes);
        EXPECT_FALSE(values.window || values.stallMinutes || values.keepDisplayOn) << c.what;
        EXPECT_EQ(notes, std::vector<std::string>{"TarnholdMoney.ini cannot be read: " + c.why}) << c.what;
        holder = ScopedHandle();
        DeleteFileW(path.c_str());
        RemoveDirectoryW(path.c_str());
    }
}

}  // namespace
