#include "line_log.h"

#include <cstddef>
#include <cstring>
#include <vector>

HANDLE(WINAPI* LineLog::OpenLogFile)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) = &CreateFileW;

LineLog::~LineLog() {
    if (!writer_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

bool LineLog::Open(const std::wstring& path, const std::wstring& oldPath, uint64_t limitBytes) {
    if (IsOpen()) return false;
    ScopedHandle file;
    uint64_t size = 0;
    if (!OpenForAppending(path, file, size)) {
        openError_ = GetLastError();
        return false;
    }
    file_ = std::move(file);
    path_ = path;
    oldPath_ = oldPath;
    limit_ = limitBytes;
    size_ = size;
    writer_ = std::thread(&LineLog::Write, this);
    return true;
}

// The log's handle appends and lets others read, and delete: renaming the file needs a
// handle with delete access, and while the log's own handle refuses deletion no such
// handle can be opened. The log's handle does not ask for delete access itself, since
// every later open that does not share deletion would then be refused: a viewer sharing
// read and write (as most do) could not show the log, and one holding it at start-up
// would push this copy to another log name. Writes go through: WriteFile returns once the
// line is on the disk, not in the cache.
bool LineLog::OpenForAppending(const std::wstring& path, ScopedHandle& file, uint64_t& size) {
    ScopedHandle opened(OpenLogFile(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
    LARGE_INTEGER bytes{};
    if (!opened.IsValid() || !GetFileSizeEx(opened, &bytes)) return false;
    file = std::move(opened);
    size = static_cast<uint64_t>(bytes.QuadPart);
    return true;
}

void LineLog::Append(std::string line) {
    if (!IsOpen()) return;
    line += "\r\n";
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(line));
    }
    wake_.notify_one();
}

bool LineLog::Failed() {
    std::lock_guard<std::mutex> lock(mutex_);
    return failed_;
}

void LineLog::Write() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
        if (queue_.empty()) return;  // closing, all written
        std::string line = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        const bool written = WriteLine(line);
        lock.lock();
        if (!written) failed_ = true;
    }
}

bool LineLog::WriteLine(const std::string& line) {
    if (renamed_ || (size_ > 0 && size_ + line.size() > limit_)) StartNewFile();
    DWORD written = 0;
    if (!WriteFile(file_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) || written != line.size())
        return false;
    size_ += written;
    return true;
}

// The full file becomes the old one, replacing it, and the lines go on in a new file. A
// viewer or another program holding either file makes a step fail: the line then goes
// where the lines before it went (the full file, under its old name or its new one), past
// the limit, and the next line tries again. Trying costs an open or two, and lines come
// seconds apart.
void LineLog::StartNewFile() {
    if (!renamed_) renamed_ = RenameToOld();
    if (!renamed_) return;
    ScopedHandle next;
    uint64_t size = 0;
    if (!OpenForAppending(path_, next, size)) return;
    file_ = std::move(next);
    size_ = size;
    renamed_ = false;
}

// Through the open file, not by its name: the lines already in it are never at risk, and
// the log keeps its handle whatever happens to the new name.
bool LineLog::RenameToOld() {
    ScopedHandle renaming(ReOpenFile(file_, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0));
    if (!renaming.IsValid()) return false;
    const size_t nameBytes = oldPath_.size() * sizeof(wchar_t);
    // FileName is a variable-length member: the structure is allocated with room for the
    // whole name after it (and a terminating zero, which the call does not need).
    std::vector<unsigned char> buffer(offsetof(FILE_RENAME_INFO, FileName) + nameBytes + sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, oldPath_.c_str(), nameBytes + sizeof(wchar_t));
    return SetFileInformationByHandle(renaming, FileRenameInfo, info, static_cast<DWORD>(buffer.size()));
}
