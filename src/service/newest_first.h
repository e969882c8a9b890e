// The order of every dated kind: newest first, records without a date last.
#ifndef QUILLORY_SERVICE_NEWEST_FIRST_H
#define QUILLORY_SERVICE_NEWEST_FIRST_H

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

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

// The records in the order they are listed, newest first by `date_of`, those
// of one date in the order given. The records stay where they are: moving
// their texts about costs more than sorting pointers to them.
template <class Record, class DateOf>
std::vector<const Record*> NewestFirstOrder(const std::vector<Record>& records, DateOf date_of) {
    std::vector<const Record*> order;
    order.reserve(records.size());
    for (const Record& record : records) order.push_back(&record);
    std::stable_sort(order.begin(), order.end(),
                     [&date_of](const Record* a, const Record* b) { return IsNewer(date_of(*a), date_of(*b)); });
    return order;
}

}  // namespace service

#endif
