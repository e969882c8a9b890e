// A one-purpose HTTP server on 127.0.0.1 for tests of downloads: it answers
// every request with a fixed reply, all at once or a few bytes at a time, or
// accepts and never answers.
#ifndef QUILLORY_TESTS_SUPPORT_LOCAL_HTTP_SERVER_H
#define QUILLORY_TESTS_SUPPORT_LOCAL_HTTP_SERVER_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer {
public:
    // An empty body with `silent` set keeps every connection open unanswered.
    // A non-zero `drip` sends the reply eight bytes at a time, that long apart.
    explicit LocalHttpServer(std::string body, bool silent = false,
                             std::chrono::milliseconds drip = std::chrono::milliseconds(0))
        : body_(std::move(body)), silent_(silent), drip_(drip) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }

    ~LocalHttpServer() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
        for (int connection : open_) ::close(connection);
    }

    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requests() const { return requests_; }

private:
    void Serve() {
        while (!stopping_) {
            int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            ++requests_;
            if (silent_) {
                open_.push_back(connection);
                continue;
            }
            char buffer[4096];
            ::recv(connection, buffer, sizeof buffer, 0);  // the request; not examined
            const std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                                      std::to_string(body_.size()) + "\r\n\r\n" + body_;
            if (drip_.count() == 0) {
                ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
            } else {
                for (size_t sent = 0; sent < reply.size() && !stopping_; sent += 8) {
                    if (::send(connection, reply.data() + sent, std::min<size_t>(8, reply.size() - sent),
                               MSG_NOSIGNAL) < 0) {
                        break;
                    }
                    std::this_thread::sleep_for(drip_);
                }
            }
            ::close(connection);
        }
    }

    std::string body_;
    bool silent_;
    std::chrono::milliseconds drip_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::vector<int> open_;
    std::thread thread_;
};

#endif
