// The kind codes: which kind of data a request, a notification, a result slot,
// a tree image or an export is about. Shared by the service, the domain, the
// windows and the tools, so it holds nothing but the codes.
#ifndef QUILLORY_DOMAIN_KIND_CODE_H
#define QUILLORY_DOMAIN_KIND_CODE_H

// The service's request code, the notification that delivers the kind, the
// index into Device::results, the tree's image index and the kind of an
// export. The values are part of the service's table and of stored files:
// never renumber them, only append.
enum KindCode : int {
    kKindCallHistory = 0,
    kKindContacts = 1,
    kKindMessages = 2,
    kKindNotes = 3,
    kKindSafari = 4,
    kKindCalendar = 5,
    kKindReminders = 6,
    kKindVoiceMemos = 7,
    kKindCameraRoll = 8,
    kKindPhotos = 9,
};
constexpr int kKindCount = 10;

constexpr bool IsKindCode(int code) { return code >= 0 && code < kKindCount; }

// The kinds before this one are records of text; from it on, media files
// that are exported as the files themselves.
constexpr int kFirstMediaKind = kKindVoiceMemos;

constexpr bool IsMediaKind(int code) { return code >= kFirstMediaKind && code < kKindCount; }

#endif
