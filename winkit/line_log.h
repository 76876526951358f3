#pragma once
// A text log written a line at a time by a thread of its own: Append hands a line over
// and returns at once, so the caller never waits on the disk, and the thread writes each
// line through to the disk as it comes, in order, so that a crash or a power cut loses at
// most the line being written. At its size limit the file becomes the old file
// (replacing an older one) and a new file starts; while another program holds either
// file so that this cannot be done, the lines go on in the full file and the next line
// tries again. Nothing written is ever emptied.
#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "scoped.h"

class LineLog {
public:
    LineLog() = default;
    // Writes what is still queued, then ends.
    ~LineLog();
    LineLog(const LineLog&) = delete;
    LineLog& operator=(const LineLog&) = delete;

    // Opens `path` to append to, shared for reading (and deleting, which renaming needs)
    // but not for writing: while this log has it open, no other log can open it, which
    // tells two copies of the program apart. False when the file cannot be opened;
    // LastError() then says why.
    bool Open(const std::wstring& path, const std::wstring& oldPath, uint64_t limitBytes);
    bool IsOpen() const { return writer_.joinable(); }
    DWORD LastError() const { return openError_; }

    // Queues one line (UTF-8, without its end); the file gets it with "\r\n". Nothing
    // happens on a log that is not open.
    void Append(std::string line);
    // True once a write has failed: that line is lost.
    bool Failed();

    // How every log opens its files: CreateFileW, or a test's stand-in that refuses one.
    static HANDLE(WINAPI* OpenLogFile)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);

private:
    static bool OpenForAppending(const std::wstring& path, ScopedHandle& file, uint64_t& size);
    void Write();
    bool WriteLine(const std::string& line);
    void StartNewFile();
    bool RenameToOld();

    std::wstring path_, oldPath_;
    uint64_t limit_ = 0;
    uint64_t size_ = 0;
    ScopedHandle file_;  // the writer's alone once it runs
    bool renamed_ = false;  // file_ is the old file now, and the new one is still to open
    DWORD openError_ = 0;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> queue_;
    bool closing_ = false;
    bool failed_ = false;
    std::thread writer_;
};
