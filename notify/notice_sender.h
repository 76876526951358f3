#pragma once
// Sends notices to one channel from a thread of its own through WinHTTP (the system's
// HTTP stack: its proxy settings, its TLS and certificate checks, never turned off), so
// that a slow, hanging or absent server never holds up a round or the window. Each notice
// is tried up to `tries` times with growing pauses; one that still fails is reported with
// its reason and dropped. At most `queueLimit` notices wait at once: past that the oldest
// is dropped, and reported. Every outcome is reported as one line of text that shows the
// channel's address only up to its host.
#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "notice_text.h"
#include "notify_settings.h"

struct SendTiming {
    DWORD timeoutMs = 10000;     // to resolve, connect, send and receive, each
    DWORD firstPauseMs = 2000;   // before the second try; each later pause is twice the last
    int tries = 3;
    size_t queueLimit = 16;
    DWORD exitWaitMs = 2000;     // what the destructor waits for notices still in flight
};

// One try's outcome: delivered, or why not in words a user can act on ("HTTP 403: <the
// service's own error text>", "服务器拒绝连接", "证书不受信任", ...), never the key.
struct SendResult {
    bool delivered = false;
    std::string reason;
};

// Sends one notice now, once, on the calling thread (every request it becomes, in order;
// the first that fails ends it). For checking a setting before leaving the machine alone.
SendResult SendNoticeNow(const Channel& channel, const Notice& notice, const SendTiming& timing = {});

class NoticeSender {
public:
    // `report` is called on the sender's thread, one line per outcome:
    // "notice stall_began to wecom https://qyapi.weixin.qq.com/…: delivered" or
    // "...: failed after 3 tries: <reason>", "...: dropped, 16 notices waiting".
    using Report = std::function<void(const std::string& line)>;

    NoticeSender(Channel channel, Report report, SendTiming timing = {});
    // Waits at most timing.exitWaitMs for the notices still queued or in flight; the rest
    // are reported as not sent and abandoned.
    ~NoticeSender();
    NoticeSender(const NoticeSender&) = delete;
    NoticeSender& operator=(const NoticeSender&) = delete;

    // Queues a notice and returns at once.
    void Post(Notice notice);

private:
    struct State;
    std::shared_ptr<State> state_;  // shared with the thread, which may outlive a timed-out wait
};
