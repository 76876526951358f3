#pragma once
// A small HTTP server for the notice tests: listens on 127.0.0.1 only, on a port the
// system picks, on a thread of its own; records every request it reads (method, target,
// headers, the body by its Content-Length) and answers each from a script: a status and a
// body, or the connection closed at once, or no answer at all until the server goes.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct RecordedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::steady_clock::time_point arrived;

    // The first header of that name, any case; empty when there is none.
    std::string Header(const std::string& name) const;
};

struct ScriptedReply {
    enum class Kind { Answer, Close, Hang };
    Kind kind = Kind::Answer;
    int status = 200;
    std::string body;

    static ScriptedReply Answer(int status, std::string body = {}) { return {Kind::Answer, status, std::move(body)}; }
    static ScriptedReply Close() { return {Kind::Close, 0, {}}; }
    static ScriptedReply Hang() { return {Kind::Hang, 0, {}}; }
};

class RecordingServer {
public:
    // Answers `fallback` once the script has run out.
    explicit RecordingServer(std::vector<ScriptedReply> script = {},
                             ScriptedReply fallback = ScriptedReply::Answer(200));
    ~RecordingServer();
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;

    uint16_t Port() const { return port_; }
    // "http://127.0.0.1:<port>".
    std::string Address() const;

    // True once `count` requests have arrived, false at the deadline.
    bool WaitForRequests(size_t count, int milliseconds = 30000);
    std::vector<RecordedRequest> Requests();

private:
    void Serve();
    void Handle(uintptr_t connection);

    uintptr_t listener_;
    uint16_t port_ = 0;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<RecordedRequest> requests_;
    std::deque<ScriptedReply> script_;
    ScriptedReply fallback_;
    std::vector<uintptr_t> hanging_;
    bool stopping_ = false;
    std::thread thread_;
};

// A port on 127.0.0.1 that nobody listens on: bound for a moment and let go, so a
// connection to it is refused.
uint16_t UnusedPort();
