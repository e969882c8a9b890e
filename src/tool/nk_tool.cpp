#include "tool/nk_tool.h"

#ifdef _WIN32
#include <windows.h>

#include <string>

namespace {
std::wstring Widen(const char* utf8) {
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &wide[0], length);
    wide.resize(static_cast<size_t>(length - 1));
    return wide;
}
}  // namespace

FILE* NKfopen(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    return _wfopen(Widen(path).c_str(), Widen(mode).c_str());
}
#else
FILE* NKfopen(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    return std::fopen(path, mode);
}
#endif
