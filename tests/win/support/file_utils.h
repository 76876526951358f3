#pragma once
// Files and folders for tests: fresh private folders, copies, whole-file reads, and
// paths of the build's own outputs as Wine sees them.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// A new empty folder under the temp folder, removed with everything in it at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::wstring& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::wstring& Path() const { return path_; }
    std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

private:
    std::wstring path_;
};

// A build output given as a Unix path (from CMake), as a Windows path through drive Z:.
std::wstring BuildOutput(const char* unixPath);

std::vector<unsigned char> ReadWholeFile(const std::wstring& path);
// A text file's lines, without their ends ("\n" or "\r\n"); nothing when the file cannot
// be read (missing, or held without sharing), so that a check on what a file says cannot
// pass for want of the file: the caller asserts that it was read.
std::optional<std::vector<std::string>> ReadTextLines(const std::wstring& path);
// The same with no lines for a file that cannot be read: only for a file that may rightly
// not be there yet (one a wait looks at again and again).
std::vector<std::string> ReadLines(const std::wstring& path);
bool WriteWholeFile(const std::wstring& path, const void* data, size_t size);
// Copies a file, creating the folders on the way.
bool CopyInto(const std::wstring& source, const std::wstring& destination);
