#include "domain/http_fetch.h"

#include "domain/task_group.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

class Socket {
public:
    explicit Socket(int descriptor) : descriptor_(descriptor) {}
    ~Socket() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

struct AddressListDeleter {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

// How long one wait lasts at most before the task's group is asked again
// whether it wants the task to stop: closing the window must not wait for a
// silent server's whole deadline.
constexpr std::chrono::milliseconds kStopCheckInterval(100);

// Waits for `events` on the socket until the deadline; false when it passes
// first, the wait fails or the task running the fetch is asked to stop.
bool WaitFor(int descriptor, short events, Clock::time_point deadline) {
    for (;;) {
        if (TaskGroup::StopRequested()) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd watch = {descriptor, events, 0};
        const int ready =
            ::poll(&watch, 1, static_cast<int>(std::min(left, kStopCheckInterval).count()));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

bool Connect(int descriptor, const addrinfo& address, Clock::time_point deadline) {
    if (::connect(descriptor, address.ai_addr, address.ai_addrlen) == 0) return true;
    if (errno != EINPROGRESS || !WaitFor(descriptor, POLLOUT, deadline)) return false;
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

bool SendAll(int descriptor, const std::string& bytes, Clock::time_point deadline) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        if (!WaitFor(descriptor, POLLOUT, deadline)) return false;
        const ssize_t done = ::send(descriptor, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (done < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (done > 0) sent += static_cast<size_t>(done);
    }
    return true;
}

// The whole reply, up to the server closing the connection.
std::optional<std::string> ReceiveAll(int descriptor, const HttpFetchLimits& limits, Clock::time_point deadline) {
    std::string reply;
    char buffer[4096];
    for (;;) {
        if (!WaitFor(descriptor, POLLIN, deadline)) return std::nullopt;
        const ssize_t got = ::recv(descriptor, buffer, sizeof buffer, 0);
        if (got == 0) return reply;
        if (got < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return std::nullopt;
        }
        if (reply.size() + static_cast<size_t>(got) > limits.max_reply_bytes) return std::nullopt;
        reply.append(buffer, static_cast<size_t>(got));
    }
}

// The body of a "200" reply; HTTP/1.0 was asked for, so the body is never
// chunked and ends where the connection does.
std::optional<std::string> BodyOf(const std::string& reply) {
    // "HTTP/1.x 200", the reason phrase after it optional.
    const size_t space = reply.find(' ');
    if (reply.compare(0, 5, "HTTP/") != 0 || space == std::string::npos || reply.compare(space + 1, 3, "200") != 0 ||
        (reply.size() > space + 4 && reply[space + 4] != ' ' && reply[space + 4] != '\r')) {
        return std::nullopt;
    }
    const size_t end_of_headers = reply.find("\r\n\r\n");
    if (end_of_headers == std::string::npos) return std::nullopt;
    return reply.substr(end_of_headers + 4);
}

}  // namespace

std::optional<std::string> FetchHttp(const std::string& host, int port, const std::string& path,
                                     const HttpFetchLimits& limits) {
    const Clock::time_point deadline = Clock::now() + limits.deadline;
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() || ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return std::nullopt;
    }
    std::unique_ptr<addrinfo, AddressListDeleter> addresses(found);
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: " + host +
                                (port == 80 ? std::string() : ":" + std::to_string(port)) +
                                "\r\nConnection: close\r\n\r\n";
    for (const addrinfo* address = addresses.get(); address; address = address->ai_next) {
        Socket socket(::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                               address->ai_protocol));
        if (socket.get() < 0 || !Connect(socket.get(), *address, deadline)) continue;
        if (!SendAll(socket.get(), request, deadline)) return std::nullopt;
        std::optional<std::string> reply = ReceiveAll(socket.get(), limits, deadline);
        return reply ? BodyOf(*reply) : std::nullopt;
    }
    return std::nullopt;
}
