// The `deleted` key of a record dictionary: absent for a live record, else
// how the record came back after the user deleted it.
#ifndef QUILLORY_SERVICE_DELETED_MARK_H
#define QUILLORY_SERVICE_DELETED_MARK_H

namespace service {

// The key every kind's record dictionary carries for a deleted record (for
// Messages, each message dictionary inside its conversation).
inline constexpr char kDeletedKey[] = "deleted";

// A record iOS still keeps in its own trash ("Recently Deleted", the photo
// library's trash, the recoverable messages).
inline constexpr char kRecentlyDeleted[] = "recently-deleted";

// A record rebuilt from a database's free space.
inline constexpr char kCarved[] = "carved";

}  // namespace service

#endif
