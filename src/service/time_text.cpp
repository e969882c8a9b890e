#include "service/time_text.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace service {
namespace {

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's algorithm),
// valid far beyond what gmtime accepts on every platform.
void CivilFromDays(std::int64_t days, std::int64_t* year, int* month, int* day) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *year = yoe + era * 400 + (*month <= 2 ? 1 : 0);
}

void PutDigits(std::string* text, size_t at, size_t width, int value) {
    for (size_t i = width; i-- > 0;) {
        (*text)[at + i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

// Instants outside years 1..9999 are not dates a backup can hold.
constexpr double kEarliest = -62135596800.0;  // 0001-01-01
constexpr double kLatest = 253402300799.0;    // 9999-12-31 23:59:59

// Written digit by digit: this runs for every record of a scan.
std::string TimeText(const std::tm& time) {
    std::string text = "0000-00-00 00:00:00";
    PutDigits(&text, 0, 4, time.tm_year + 1900);
    PutDigits(&text, 5, 2, time.tm_mon + 1);
    PutDigits(&text, 8, 2, time.tm_mday);
    PutDigits(&text, 11, 2, time.tm_hour);
    PutDigits(&text, 14, 2, time.tm_min);
    PutDigits(&text, 17, 2, time.tm_sec);
    return text;
}

// The whole seconds of an instant a backup can hold, or false.
bool WholeSeconds(double unix_seconds, std::time_t* whole) {
    if (!std::isfinite(unix_seconds) || unix_seconds < kEarliest || unix_seconds > kLatest) return false;
    *whole = static_cast<std::time_t>(std::floor(unix_seconds));
    return true;
}

}  // namespace

double UnixFromCocoaMessageDate(std::int64_t value) {
    if (value > 100000000000LL || value < -100000000000LL) {
        // Whole seconds and the fraction apart: two messages of the same
        // second keep their order.
        constexpr std::int64_t kNanoseconds = 1000000000LL;
        return UnixFromCocoa(static_cast<double>(value / kNanoseconds) +
                             static_cast<double>(value % kNanoseconds) / static_cast<double>(kNanoseconds));
    }
    return UnixFromCocoa(static_cast<double>(value));
}

std::string LocalTimeText(double unix_seconds) {
    std::time_t whole = 0;
    if (!WholeSeconds(unix_seconds, &whole)) return std::string();
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &whole) != 0) return std::string();
#else
    if (!localtime_r(&whole, &local)) return std::string();
#endif
    return TimeText(local);
}

std::uint64_t UnixSeconds(const std::optional<double>& unix_seconds) {
    std::time_t whole = 0;
    if (!unix_seconds || !WholeSeconds(*unix_seconds, &whole) || whole < 0) return 0;
    return static_cast<std::uint64_t>(whole);
}

std::string FloatingTimeText(double unix_seconds) {
    std::time_t whole = 0;
    if (!WholeSeconds(unix_seconds, &whole)) return std::string();
    std::tm utc{};
#ifdef _WIN32
    if (gmtime_s(&utc, &whole) != 0) return std::string();
#else
    if (!gmtime_r(&whole, &utc)) return std::string();
#endif
    return TimeText(utc);
}

std::string DurationText(double seconds) {
    std::int64_t whole = 0;
    if (std::isfinite(seconds) && seconds > 0) {
        whole = seconds >= 1e15 ? static_cast<std::int64_t>(1e15)
                                : static_cast<std::int64_t>(std::floor(seconds));
    }
    // Hours as many digits as they need, then minutes and seconds of two;
    // without printf, as every call of a scan has one.
    std::string text = std::to_string(whole / 3600) + ":00:00";
    PutDigits(&text, text.size() - 5, 2, static_cast<int>(whole / 60 % 60));
    PutDigits(&text, text.size() - 2, 2, static_cast<int>(whole % 60));
    return text;
}

std::string CalendarDateText(double unix_seconds) {
    if (!std::isfinite(unix_seconds) || unix_seconds < kEarliest || unix_seconds > kLatest) {
        return std::string();
    }
    // Nearest midnight, ties (exactly noon) kept on their own day.
    const double shifted = unix_seconds + 43200.0 - 1.0;
    const std::int64_t days = static_cast<std::int64_t>(std::floor(shifted / 86400.0));
    std::int64_t year = 0;
    int month = 0, day = 0;
    CivilFromDays(days, &year, &month, &day);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(year), month, day);
    return text;
}

}  // namespace service
