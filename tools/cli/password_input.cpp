#include "password_input.h"

#include "service/secure_bytes.h"
#include "tool/nk_tool.h"

#include <cstdio>

#ifndef _WIN32
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// One line without its "\n" or "\r\n".
PasswordRead ReadLine(std::FILE* in, std::string* line) {
    // Unbuffered, so that no stdio buffer keeps a copy of the password.
    std::setvbuf(in, nullptr, _IONBF, 0);
    service::WipeString(*line);
    line->reserve(256);  // most passwords never make it grow and leave copies
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (line->size() == kMaxPasswordBytes) {
            service::WipeString(*line);
            return PasswordRead::kTooLong;
        }
        line->push_back(static_cast<char>(c));
    }
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return any ? PasswordRead::kRead : PasswordRead::kNothing;
}

#ifndef _WIN32
// Turns the terminal's echo off for its lifetime.
class EchoOff {
public:
    EchoOff() {
        if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff() {
        if (!active_) return;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
        std::fputc('\n', stderr);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios saved_{};
    bool active_ = false;
};
#endif

}  // namespace

PasswordRead ReadPasswordFile(const std::string& path, std::string* password) {
    UniqueFile file(NKfopen(path.c_str(), "rb"));
    return file ? ReadLine(file.get(), password) : PasswordRead::kNothing;
}

PasswordRead ReadPasswordFromInput(std::string* password) {
#ifndef _WIN32
    if (isatty(STDIN_FILENO)) std::fputs("Backup password: ", stderr);
    EchoOff quiet;
#endif
    return ReadLine(stdin, password);
}
