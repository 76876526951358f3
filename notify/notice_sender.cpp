#include "notice_sender.h"

#include <winhttp.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "channel_requests.h"
#include "scoped_internet.h"
#include "service_answer.h"
#include "text.h"

namespace {

constexpr size_t kAnswerLimit = 64 * 1024;  // of a service's answer body: its error text is near the start

// A request in flight, as the sender's exit sees it: closing its handle makes a call
// blocked on it return (the thread then finds the handle gone and does not close it again).
struct InFlight {
    std::mutex mutex;
    HINTERNET request = nullptr;
    bool closedAtExit = false;
};

// What the service's side of a connection did, in words a user can act on.
std::string NetworkErrorText(DWORD error, DWORD secureFlags) {
    // Wine's WinHTTP passes some socket errors through as they are (WSAETIMEDOUT for a
    // server that never answers).
    switch (error) {
        case ERROR_WINHTTP_CANNOT_CONNECT:
        case WSAECONNREFUSED: return "服务器拒绝连接或无法到达";
        case ERROR_WINHTTP_TIMEOUT:
        case WSAETIMEDOUT: return "服务器没有应答，已超时";
        case ERROR_WINHTTP_NAME_NOT_RESOLVED: return "无法解析服务器名称";
        case ERROR_WINHTTP_CONNECTION_ERROR:
        case WSAECONNRESET:
        case WSAECONNABORTED: return "连接被服务器中断";
        // Also what Wine's WinHTTP says of a connection closed before any answer.
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE: return "服务器关闭了连接或应答不是 HTTP";
        case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID: return "证书已过期或尚未生效";
        case ERROR_WINHTTP_SECURE_CERT_CN_INVALID: return "证书与服务器名称不符";
        case ERROR_WINHTTP_SECURE_INVALID_CA:
        case ERROR_WINHTTP_SECURE_INVALID_CERT: return "证书不受信任";
        case ERROR_WINHTTP_SECURE_CERT_REVOKED: return "证书已被吊销";
        case ERROR_WINHTTP_SECURE_CERT_REV_FAILED: return "无法检查证书是否已被吊销";
        // Wine's WinHTTP reports a refused certificate this way too, without the flags.
        case ERROR_WINHTTP_SECURE_CHANNEL_ERROR: return "TLS 连接失败（证书不受信任，或加密方式不被接受）";
        case ERROR_WINHTTP_SECURE_FAILURE:
            if (secureFlags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID) return "证书已过期或尚未生效";
            if (secureFlags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID) return "证书与服务器名称不符";
            if (secureFlags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED) return "证书已被吊销";
            if (secureFlags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED) return "无法检查证书是否已被吊销";
            if (secureFlags & WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR) return "TLS 连接失败";
            return "证书不受信任";
        case ERROR_WINHTTP_OPERATION_CANCELLED:
        case ERROR_INVALID_HANDLE: return "程序退出时仍在发送，已放弃";
        default: break;
    }
    return "网络错误：" + SystemErrorText(error);
}

// WinHTTP tells why a certificate was refused only to a status callback: it keeps the
// flags in the DWORD the request's context points at.
void CALLBACK SecureFailure(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information, DWORD length) {
    if (status == WINHTTP_CALLBACK_STATUS_SECURE_FAILURE && context && information && length >= sizeof(DWORD))
        *reinterpret_cast<DWORD*>(context) |= *static_cast<DWORD*>(information);
}

// The session: the system's proxy settings (automatic where Windows offers it, Windows 8.1
// and later; the configured default before), the timing's timeouts for every step.
HINTERNET OpenSession(const SendTiming& timing) {
    HINTERNET session = WinHttpOpen(L"TarnholdMoney", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, 0);
    if (!session)
        session = WinHttpOpen(L"TarnholdMoney", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, 0);
    if (session) {
        const int ms = static_cast<int>(timing.timeoutMs);
        WinHttpSetTimeouts(session, ms, ms, ms, ms);
    }
    return session;
}

std::wstring HeaderLines(const HttpRequest& request) {
    std::string lines;
    for (const auto& [name, value] : request.headers) lines += name + ": " + value + "\r\n";
    return Widen(lines);
}

// One request to the channel's server, its answer judged. `inFlight`, when given, holds
// the request's handle while it is out.
SendResult Exchange(const Channel& channel, const HttpRequest& request, const SendTiming& timing, InFlight* inFlight) {
    const auto failure = [](DWORD secureFlags = 0) {
        return SendResult{false, NetworkErrorText(GetLastError(), secureFlags)};
    };
    ScopedInternet session(OpenSession(timing));
    if (!session) return failure();
    ScopedInternet connection(WinHttpConnect(session, Widen(channel.parts.host).c_str(), channel.parts.port, 0));
    if (!connection) return failure();
    ScopedInternet handle(WinHttpOpenRequest(connection, Widen(request.method).c_str(), Widen(request.target).c_str(),
                                             nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                             channel.parts.https ? WINHTTP_FLAG_SECURE : 0));
    if (!handle) return failure();
    // The wait for the answer's headers is its own option (90 s by default on Windows;
    // Wine waits longer than 30 s): WinHttpSetTimeouts does not set it.
    const int ms = static_cast<int>(timing.timeoutMs);
    WinHttpSetTimeouts(handle, ms, ms, ms, ms);
    DWORD responseTimeout = timing.timeoutMs;
    WinHttpSetOption(handle, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseTimeout, sizeof(responseTimeout));
    // A service answers where it is; a redirect is reported as its status rather than
    // followed with the notice's body to another address.
    DWORD features = WINHTTP_DISABLE_REDIRECTS;
    WinHttpSetOption(handle, WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof(features));
    DWORD secureFlags = 0;
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&secureFlags);
    WinHttpSetOption(handle, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof(context));
    WinHttpSetStatusCallback(handle, SecureFailure, WINHTTP_CALLBACK_FLAG_SECURE_FAILURE, 0);

    HINTERNET live = handle;
    if (inFlight) {
        std::lock_guard<std::mutex> lock(inFlight->mutex);
        if (inFlight->closedAtExit) return {false, NetworkErrorText(ERROR_WINHTTP_OPERATION_CANCELLED, 0)};
        inFlight->request = handle;
    }
    // Gives the handle back when the exit has not closed it meanwhile.
    struct Unregister {
        InFlight* inFlight;
        ScopedInternet& handle;
        ~Unregister() {
            if (!inFlight) return;
            std::lock_guard<std::mutex> lock(inFlight->mutex);
            inFlight->request = nullptr;
            if (inFlight->closedAtExit) handle.Release();
        }
    } unregister{inFlight, handle};

    const std::wstring headers = HeaderLines(request);
    const DWORD size = static_cast<DWORD>(request.body.size());
    if (!WinHttpSendRequest(live, headers.c_str(), static_cast<DWORD>(-1), const_cast<char*>(request.body.data()), size,
                            size, 0))
        return failure(secureFlags);
    if (!WinHttpReceiveResponse(live, nullptr)) return failure(secureFlags);
    DWORD status = 0;
    DWORD statusSize = sizeof(status);
    if (!WinHttpQueryHeaders(live, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                             &status, &statusSize, WINHTTP_NO_HEADER_INDEX))
        return failure();
    std::string body;
    for (;;) {
        char chunk[4096];
        DWORD read = 0;
        if (!WinHttpReadData(live, chunk, sizeof(chunk), &read)) return failure();
        if (read == 0) break;
        body.append(chunk, read);
        if (body.size() >= kAnswerLimit) break;
    }
    const ServiceAnswer answer = JudgeServiceAnswer(channel.kind, static_cast<int>(status), body);
    return {answer.delivered, answer.reason};
}

int64_t UnixMsNow() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const int64_t ticks = (static_cast<int64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return (ticks - 116444736000000000LL) / 10000;  // 100 ns steps since 1601 to ms since 1970
}

// One try of a notice: every request it becomes, in order, until one fails.
SendResult TryOnce(const Channel& channel, const Notice& notice, const SendTiming& timing, InFlight* inFlight) {
    for (const HttpRequest& request : BuildChannelRequests(channel, notice, UnixMsNow())) {
        SendResult result = Exchange(channel, request, timing, inFlight);
        if (!result.delivered) return {false, WithoutSecrets(result.reason, channel)};
    }
    return {true, {}};
}

}  // namespace

SendResult SendNoticeNow(const Channel& channel, const Notice& notice, const SendTiming& timing) {
    return TryOnce(channel, notice, timing, nullptr);
}

struct NoticeSender::State {
    Channel channel;
    Report report;
    SendTiming timing;
    std::string shownChannel;  // "wecom https://qyapi.weixin.qq.com/…"

    std::mutex mutex;  // guards what follows up to inFlight
    std::condition_variable wake;  // a notice queued, or the exit begun
    std::condition_variable finished;
    std::deque<Notice> queue;
    std::vector<NoticeKind> dropped;  // not yet reported
    bool sending = false;
    NoticeKind sendingKind = NoticeKind::Test;
    bool stopping = false;
    bool done = false;

    InFlight inFlight;

    // Reports are serialised, and none is made once the exit has given up on the thread:
    // the callback may not outlive the sender.
    std::mutex reportMutex;
    bool abandoned = false;

    std::string Line(NoticeKind kind, const std::string& outcome) const {
        return std::string("notice ") + NoticeEventName(kind) + " to " + shownChannel + ": " + outcome;
    }
    void Say(const std::string& line) {
        std::lock_guard<std::mutex> lock(reportMutex);
        if (!abandoned && report) report(line);
    }
    void SayDropped() {
        std::vector<NoticeKind> kinds;
        {
            std::lock_guard<std::mutex> lock(mutex);
            kinds.swap(dropped);
        }
        for (NoticeKind kind : kinds)
            Say(Line(kind, "dropped, " + std::to_string(timing.queueLimit) + " notices waiting"));
    }
};

NoticeSender::NoticeSender(Channel channel, Report report, SendTiming timing) : state_(std::make_shared<State>()) {
    state_->channel = std::move(channel);
    state_->report = std::move(report);
    state_->timing = timing;
    state_->shownChannel = ShownChannel(state_->channel);
    std::thread([s = state_] {
        for (;;) {
            Notice notice;
            {
                std::unique_lock<std::mutex> lock(s->mutex);
                s->wake.wait(lock, [&] { return !s->queue.empty() || !s->dropped.empty() || s->stopping; });
                if (s->queue.empty() && s->dropped.empty()) {  // stopping, nothing left
                    s->done = true;
                    s->finished.notify_all();
                    return;
                }
            }
            s->SayDropped();
            {
                std::lock_guard<std::mutex> lock(s->mutex);
                if (s->queue.empty()) continue;
                notice = std::move(s->queue.front());
                s->queue.pop_front();
                s->sending = true;
                s->sendingKind = notice.kind;
            }
            DWORD pause = s->timing.firstPauseMs;
            for (int attempt = 1;; ++attempt) {
                const SendResult result = TryOnce(s->channel, notice, s->timing, &s->inFlight);
                s->SayDropped();
                if (result.delivered) {
                    s->Say(s->Line(notice.kind, "delivered"));
                    break;
                }
                if (attempt >= s->timing.tries) {
                    s->Say(s->Line(notice.kind, "failed after " + std::to_string(attempt) + " tries: " + result.reason));
                    break;
                }
                // The pause before the next try, cut short by the exit (when a notice is
                // not tried again) and broken by drops to report.
                bool stopping = false;
                const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(pause);
                for (;;) {
                    std::unique_lock<std::mutex> lock(s->mutex);
                    s->wake.wait_until(lock, until, [&] { return s->stopping || !s->dropped.empty(); });
                    stopping = s->stopping;
                    const bool drops = !s->dropped.empty();
                    lock.unlock();
                    if (drops) s->SayDropped();
                    if (stopping || std::chrono::steady_clock::now() >= until) break;
                }
                if (stopping) {
                    s->Say(s->Line(notice.kind, "not sent, the program is closing: " + result.reason));
                    break;
                }
                pause *= 2;
            }
            std::lock_guard<std::mutex> lock(s->mutex);
            s->sending = false;
        }
    }).detach();
}

NoticeSender::~NoticeSender() {
    const std::shared_ptr<State>& s = state_;
    std::unique_lock<std::mutex> lock(s->mutex);
    s->stopping = true;
    s->wake.notify_all();
    if (s->finished.wait_for(lock, std::chrono::milliseconds(s->timing.exitWaitMs), [&] { return s->done; })) return;

    // The wait is over: what is still queued or out is given up, and said so here, since
    // the thread may stay inside WinHTTP for a while yet.
    std::vector<std::string> lines;
    for (NoticeKind kind : s->dropped)
        lines.push_back(s->Line(kind, "dropped, " + std::to_string(s->timing.queueLimit) + " notices waiting"));
    s->dropped.clear();
    if (s->sending) lines.push_back(s->Line(s->sendingKind, "not sent, still being sent at exit"));
    for (const Notice& notice : s->queue) lines.push_back(s->Line(notice.kind, "not sent, still waiting at exit"));
    s->queue.clear();
    lock.unlock();
    {
        std::lock_guard<std::mutex> inFlightLock(s->inFlight.mutex);
        s->inFlight.closedAtExit = true;
        if (s->inFlight.request) WinHttpCloseHandle(s->inFlight.request);
        s->inFlight.request = nullptr;
    }
    std::lock_guard<std::mutex> reportLock(s->reportMutex);
    for (const std::string& line : lines)
        if (s->report) s->report(line);
    s->abandoned = true;
}

void NoticeSender::Post(Notice notice) {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        while (state_->queue.size() >= state_->timing.queueLimit && !state_->queue.empty()) {
            state_->dropped.push_back(state_->queue.front().kind);
            state_->queue.pop_front();
        }
        state_->queue.push_back(std::move(notice));
    }
    state_->wake.notify_all();
}
