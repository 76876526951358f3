// The log file as written: lines in order and on the disk while the log is open, the
// size limit with the old file replaced, and files that cannot be opened.
#include "line_log.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "file_utils.h"
#include "scoped.h"
#include "wait_until.h"

namespace {

std::string Text(const std::wstring& path) {
    std::vector<unsigned char> bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// A line of 28 characters: 30 bytes in the file with its end.
std::string Line(char c) { return std::string(28, c); }
std::string InFile(const std::string& lines) {
    std::string text;
    for (char c : lines) text += Line(c) + "\r\n";
    return text;
}

class LineLogTest : public testing::Test {
protected:
    ScratchFolder folder_{L"tarnhold-line-log"};
    const std::wstring path_ = folder_ / L"TarnholdMoney.log";
    const std::wstring old_ = folder_ / L"TarnholdMoney.old.log";
};

TEST_F(LineLogTest, EachLineIsInTheFileWhileTheLogIsOpen) {
    LineLog log;
    ASSERT_TRUE(log.Open(path_, old_, 1 << 20));
    log.Append("开始 1");
    log.Append("GO!");
    EXPECT_TRUE(WaitUntil([&] { return Text(path_) == "开始 1\r\nGO!\r\n"; })) << Text(path_);
    log.Append("STOP!");
    EXPECT_TRUE(WaitUntil([&] { return Text(path_) == "开始 1\r\nGO!\r\nSTOP!\r\n"; })) << Text(path_);
    EXPECT_FALSE(log.Failed());
}

TEST_F(LineLogTest, AtItsLimitTheFileBecomesTheOldOneReplacingIt) {
    const std::string earlier = "an older log\r\n";
    ASSERT_TRUE(WriteWholeFile(old_, earlier.data(), earlier.size()));
    struct Case {
        std::string before, appended, file, old;
    };
    // Limit 100 bytes, 30 bytes a line: a fourth line would pass it.
    const Case cases[] = {
        {"", "abc", InFile("abc"), earlier},
        {"", "abcde", InFile("de"), InFile("abc")},
        {InFile("xyz"), "a", InFile("a"), InFile("xyz")},  // what the file held counts
        {InFile("xy"), "a", InFile("xya"), earlier},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteWholeFile(path_, c.before.data(), c.before.size()));
        ASSERT_TRUE(WriteWholeFile(old_, earlier.data(), earlier.size()));
        {
            LineLog log;
            ASSERT_TRUE(log.Open(path_, old_, 100));
            for (char line : c.appended) log.Append(Line(line));
        }  // written in full once the log ends
        EXPECT_EQ(Text(path_), c.file) << c.appended;
        EXPECT_EQ(Text(old_), c.old) << c.appended;
    }
}

// A stand-in for the log's way of opening files that refuses, while asked to, to open
// the one path, as when another program takes that name first.
std::atomic<bool> RefuseOpening{false};
std::atomic<int> Refused{0};
std::wstring RefusedPath;
HANDLE WINAPI OpenUnlessRefused(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                DWORD disposition, DWORD flags, HANDLE model) {
    if (RefuseOpening && path == RefusedPath) {
        ++Refused;
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(path, access, share, security, disposition, flags, model);
}

// What a log viewer or another program may hold while the limit passes: the full file
// stays and grows until the holder lets go, then the lines move on to a new file; nothing
// written is ever emptied, and no line is lost or out of order.
TEST_F(LineLogTest, AFileHeldAtTheLimitKeepsEveryLine) {
    const std::string earlier = "an older log\r\n";
    ScopedHandle held;
    const auto reader = [&held](const std::wstring& path) {
        return [&held, path] {
            held = ScopedHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
            return held.IsValid();
        };
    };
    const auto letGo = [&held] { held = ScopedHandle(); };
    struct Case {
        const char* what;
        std::function<bool()> hold;  // once the log is open
        std::function<void()> letGo;
        std::string fileWhileHeld, oldWhileHeld;
    };
    const Case cases[] = {
        // Renaming over a file that is open without delete sharing is refused.
        {"the old file held without delete sharing", reader(old_), letGo, InFile("abcd"), earlier},
        // Renaming a file that is open without delete sharing is refused. (The viewer can
        // open the live log at all only because the log's handle asks no delete access.)
        {"the log held by a viewer sharing read and write", reader(path_), letGo, InFile("abcd"), earlier},
        // Renamed, but the new file cannot be opened: the lines follow the renamed file.
        {"the new file refused once",
         [this] {
             RefusedPath = path_;
             return RefuseOpening = true;
         },
         [] { RefuseOpening = false; }, "", InFile("abcd")},
    };
    LineLog::OpenLogFile = &OpenUnlessRefused;
    struct Restore {
        ~Restore() {
            LineLog::OpenLogFile = &CreateFileW;
            RefuseOpening = false;
        }
    } restore;
    for (const Case& c : cases) {
        DeleteFileW(path_.c_str());
        ASSERT_TRUE(WriteWholeFile(old_, earlier.data(), earlier.size()));
        Refused = 0;
        {
            // Limit 100 bytes, 30 bytes a line: "d" passes it while the file is held.
            LineLog log;
            ASSERT_TRUE(log.Open(path_, old_, 100));
            ASSERT_TRUE(c.hold()) << c.what << ": " << GetLastError();
            for (char line : std::string("abcd")) log.Append(Line(line));
            EXPECT_TRUE(WaitUntil([&] { return Text(path_) == c.fileWhileHeld && Text(old_) == c.oldWhileHeld; }))
                << c.what << "\nlog:\n" << Text(path_) << "old:\n" << Text(old_);
            c.letGo();
            for (char line : std::string("ef")) log.Append(Line(line));
            // The first line after the holder let go starts the new file.
            EXPECT_TRUE(WaitUntil([&] { return Text(path_) == InFile("ef"); })) << c.what << "\n" << Text(path_);
            EXPECT_FALSE(log.Failed()) << c.what;
        }
        EXPECT_EQ(Text(old_), InFile("abcd")) << c.what;
        EXPECT_EQ(Text(path_), InFile("ef")) << c.what;
    }
    EXPECT_GE(Refused.load(), 1);  // the last case reached the refusal
}

TEST_F(LineLogTest, ASecondLogOnTheSameFileIsRefusedUntilTheFirstEnds) {
    auto first = std::make_unique<LineLog>();
    ASSERT_TRUE(first->Open(path_, old_, 1 << 20));
    LineLog second;
    EXPECT_FALSE(second.Open(path_, old_, 1 << 20));
    EXPECT_EQ(second.LastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    first.reset();
    EXPECT_TRUE(second.Open(path_, old_, 1 << 20));
}

TEST_F(LineLogTest, AFileThatCannotBeOpenedLeavesTheLogClosedAndQuiet) {
    ASSERT_TRUE(CreateDirectoryW(path_.c_str(), nullptr));  // a folder by the log's name
    const std::wstring paths[] = {path_, folder_ / L"missing folder\\TarnholdMoney.log"};
    for (const std::wstring& path : paths) {
        LineLog log;
        EXPECT_FALSE(log.Open(path, old_, 1 << 20));
        EXPECT_NE(log.LastError(), 0u);
        EXPECT_FALSE(log.IsOpen());
        log.Append("lost");  // nothing to write to, and nothing waits
        EXPECT_FALSE(log.Failed());
    }
}

}  // namespace
