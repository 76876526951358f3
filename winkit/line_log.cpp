#include "line_log.h"

namespace {

// Write-through: WriteFile returns once the line is on the disk, not in the cache.
HANDLE OpenForAppending(const std::wstring& path, DWORD disposition) {
    return CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
}

}  // namespace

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
    ScopedHandle file(OpenForAppending(path, OPEN_ALWAYS));
    LARGE_INTEGER size{};
    if (!file.IsValid() || !GetFileSizeEx(file, &size)) {
        openError_ = GetLastError();
        return false;
    }
    file_ = std::move(file);
    path_ = path;
    oldPath_ = oldPath;
    limit_ = limitBytes;
    size_ = static_cast<uint64_t>(size.QuadPart);
    writer_ = std::thread(&LineLog::Write, this);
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
    if (size_ > 0 && size_ + line.size() > limit_ && !StartNewFile()) return false;
    if (!file_.IsValid()) return false;
    DWORD written = 0;
    if (!WriteFile(file_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) || written != line.size())
        return false;
    size_ += written;
    return true;
}

// The full file becomes the old one, replacing it; the lines go on in a new file.
bool LineLog::StartNewFile() {
    file_ = ScopedHandle();  // closed, so that it can be moved
    MoveFileExW(path_.c_str(), oldPath_.c_str(), MOVEFILE_REPLACE_EXISTING);
    // Should the move fail, the new file starts over the full one rather than growing it.
    file_ = ScopedHandle(OpenForAppending(path_, CREATE_ALWAYS));
    size_ = 0;
    return file_.IsValid();
}
