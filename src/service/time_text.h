// The display texts of instants, durations and calendar dates. Apple stores
// most instants as seconds since 2001-01-01 UTC ("Cocoa" time), some as Unix
// seconds and newer message tables as nanoseconds.
#ifndef QUILLORY_SERVICE_TIME_TEXT_H
#define QUILLORY_SERVICE_TIME_TEXT_H

#include <cstdint>
#include <optional>
#include <string>

namespace service {

constexpr double kCocoaEpochInUnix = 978307200.0;

inline double UnixFromCocoa(double cocoa_seconds) { return cocoa_seconds + kCocoaEpochInUnix; }

// Message dates are Cocoa seconds up to iOS 10 and Cocoa nanoseconds from
// iOS 11; no real date in seconds comes near 1e11, so the size tells them apart.
// Nanoseconds keep their fraction of a second.
double UnixFromCocoaMessageDate(std::int64_t value);

// "YYYY-MM-DD HH:MM:SS" in the computer's local time zone, fractions of a
// second dropped; empty when the value is not a representable instant.
std::string LocalTimeText(double unix_seconds);

// The same text read in UTC: for "floating" instants (all-day events and
// others without a time zone), which the device stores as the wall-clock
// time taken as UTC, so that they read the same in every zone.
std::string FloatingTimeText(double unix_seconds);

// The whole seconds since 1970 of an instant, for the times given to exported
// files; 0 when there is none, it is not representable or before 1970.
std::uint64_t UnixSeconds(const std::optional<double>& unix_seconds);

// "H:MM:SS" from whole seconds (fractions dropped); negative or invalid
// durations read as "0:00:00".
std::string DurationText(double seconds);

// "YYYY-MM-DD" of a calendar date stored as an instant (contact birthdays).
// The device stores the date at midnight or noon of some time zone, so the
// instant is taken in UTC and moved to the nearest UTC midnight, an instant at
// exactly noon staying on its own day. That gives the stored day for every
// zone from UTC-11 to UTC+11 and never depends on the computer's zone.
std::string CalendarDateText(double unix_seconds);

}  // namespace service

#endif
