// The order of every dated kind: newest first, records without a date last.
#ifndef QUILLORY_SERVICE_NEWEST_FIRST_H
#define QUILLORY_SERVICE_NEWEST_FIRST_H

#include <limits>
#include <optional>

namespace service {

// Where a record without a date sorts: before every real date.
constexpr double kUndated = -std::numeric_limits<double>::infinity();

inline double DateOrUndated(const std::optional<double>& unix_time) {
    return unix_time.value_or(kUndated);
}

// Whether the record dated `a` is listed before the one dated `b`.
inline bool IsNewer(const std::optional<double>& a, const std::optional<double>& b) {
    return DateOrUndated(a) > DateOrUndated(b);
}

}  // namespace service

#endif
