#pragma once
// A WinHTTP handle (session, connection or request) closed with WinHttpCloseHandle on
// every path.
#include <windows.h>
#include <winhttp.h>

#include <utility>

class ScopedInternet {
public:
    explicit ScopedInternet(HINTERNET handle = nullptr) : handle_(handle) {}
    ~ScopedInternet() { if (handle_) WinHttpCloseHandle(handle_); }
    ScopedInternet(const ScopedInternet&) = delete;
    ScopedInternet& operator=(const ScopedInternet&) = delete;
    operator HINTERNET() const { return handle_; }
    // Hands the handle over to whoever closes it instead (the sender's exit, which closes a
    // request still in flight).
    HINTERNET Release() { return std::exchange(handle_, nullptr); }

private:
    HINTERNET handle_;
};
