// A small HTTP GET for the update check, bounded as a whole: one deadline
// for resolving, connecting, sending and reading together, and a cap on the
// reply's size, so that a slow, dripping or endless server can hold the
// program neither for long nor with much memory.
#ifndef QUILLORY_DOMAIN_HTTP_FETCH_H
#define QUILLORY_DOMAIN_HTTP_FETCH_H

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

struct HttpFetchLimits {
    std::chrono::milliseconds deadline;
    size_t max_reply_bytes;  // status line and headers included
};

// The body of a "200" reply to GET `path` from `host`:`port` over plain
// HTTP; nullopt on any failure, any other status, a reply over the cap or
// the deadline passing. The name lookup is the system's and is not bounded
// by the deadline. Run on a task of a TaskGroup, the fetch also gives up
// within a tenth of a second of the group asking its tasks to stop.
std::optional<std::string> FetchHttp(const std::string& host, int port, const std::string& path,
                                     const HttpFetchLimits& limits);

#endif
