#include "recording_server.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cctype>

namespace {

struct WinsockStarted {
    WinsockStarted() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~WinsockStarted() { WSACleanup(); }
};

void StartWinsock() { static WinsockStarted started; }

SOCKET BoundLoopback(uint16_t& port) {
    StartWinsock();
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (s == INVALID_SOCKET || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return INVALID_SOCKET;
    int size = sizeof(address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    return s;
}

// Whether the socket has something to read within `milliseconds`.
bool Readable(SOCKET s, int milliseconds) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval wait{milliseconds / 1000, (milliseconds % 1000) * 1000};
    return select(0, &set, nullptr, nullptr, &wait) == 1;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

const char* StatusWords(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

}  // namespace

std::string RecordedRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (Lower(key) == Lower(name)) return value;
    return {};
}

RecordingServer::RecordingServer(std::vector<ScriptedReply> script, ScriptedReply fallback)
    : script_(script.begin(), script.end()), fallback_(std::move(fallback)) {
    SOCKET s = BoundLoopback(port_);
    listen(s, SOMAXCONN);
    listener_ = s;
    thread_ = std::thread([this] { Serve(); });
}

RecordingServer::~RecordingServer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    thread_.join();
    for (uintptr_t s : hanging_) closesocket(static_cast<SOCKET>(s));
    closesocket(static_cast<SOCKET>(listener_));
}

std::string RecordingServer::Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

bool RecordingServer::WaitForRequests(size_t count, int milliseconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return requests_.size() >= count; });
}

std::vector<RecordedRequest> RecordingServer::Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void RecordingServer::Serve() {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
        }
        if (!Readable(static_cast<SOCKET>(listener_), 50)) continue;
        SOCKET connection = accept(static_cast<SOCKET>(listener_), nullptr, nullptr);
        if (connection != INVALID_SOCKET) Handle(connection);
    }
}

// Reads one request (headers, then the body by its Content-Length), records it and
// answers it as the script says. The connection is never kept for another request.
void RecordingServer::Handle(uintptr_t connection) {
    const SOCKET s = static_cast<SOCKET>(connection);
    std::string received;
    size_t headerEnd = std::string::npos;
    size_t wanted = std::string::npos;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (wanted == std::string::npos || received.size() < wanted) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_ || std::chrono::steady_clock::now() > deadline) break;
        }
        if (!Readable(s, 50)) continue;
        char chunk[16384];
        const int got = recv(s, chunk, sizeof(chunk), 0);
        if (got <= 0) break;
        received.append(chunk, got);
        if (headerEnd == std::string::npos && (headerEnd = received.find("\r\n\r\n")) != std::string::npos) {
            size_t length = 0;
            const std::string lower = Lower(received.substr(0, headerEnd));
            const size_t at = lower.find("\r\ncontent-length:");
            if (at != std::string::npos) length = std::stoul(lower.substr(at + 17));
            wanted = headerEnd + 4 + length;
        }
    }
    if (wanted == std::string::npos || received.size() < wanted) {
        closesocket(s);
        return;
    }

    RecordedRequest request;
    request.arrived = std::chrono::steady_clock::now();
    const std::string head = received.substr(0, headerEnd + 2);
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t space1 = requestLine.find(' ');
    const size_t space2 = requestLine.find(' ', space1 + 1);
    request.method = requestLine.substr(0, space1);
    request.target = requestLine.substr(space1 + 1, space2 - space1 - 1);
    for (size_t line = lineEnd + 2; line < head.size();) {
        const size_t end = head.find("\r\n", line);
        const std::string header = head.substr(line, end - line);
        line = end + 2;
        const size_t colon = header.find(':');
        if (colon == std::string::npos) continue;
        size_t value = colon + 1;
        while (value < header.size() && header[value] == ' ') ++value;
        request.headers.emplace_back(header.substr(0, colon), header.substr(value));
    }
    request.body = received.substr(headerEnd + 4, wanted - headerEnd - 4);

    ScriptedReply reply;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(std::move(request));
        if (script_.empty()) {
            reply = fallback_;
        } else {
            reply = script_.front();
            script_.pop_front();
        }
    }
    arrived_.notify_all();

    if (reply.kind == ScriptedReply::Kind::Hang) {
        hanging_.push_back(connection);
        return;
    }
    if (reply.kind == ScriptedReply::Kind::Answer) {
        std::string answer = "HTTP/1.1 " + std::to_string(reply.status) + " " + StatusWords(reply.status) + "\r\n";
        if (reply.status != 204) answer += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        answer += "Content-Type: application/json\r\nConnection: close\r\n\r\n";
        if (reply.status != 204) answer += reply.body;
        send(s, answer.data(), static_cast<int>(answer.size()), 0);
        shutdown(s, SD_SEND);
    }
    closesocket(s);
}

uint16_t UnusedPort() {
    uint16_t port = 0;
    SOCKET s = BoundLoopback(port);
    closesocket(s);
    return port;
}
