// Identifiers of the notifications that tasks queue to the page that started
// them, and the one way to post them.
#ifndef QUILLORY_DOMAIN_NOTIFICATION_H
#define QUILLORY_DOMAIN_NOTIFICATION_H

#include <wx/event.h>
#include <wx/string.h>

#include <utility>

// Identifiers 0 to 9 are kind codes: the records of that kind are ready.
enum NotificationId : int {
    kNotifyThumbnailBatch = 11,  // a batch of thumbnails; payload ThumbnailBatch, by value
    kNotifyThumbnailsDone = 12,  // thumbnail loading has finished
    kNotifyExportDone = 13,      // the export has finished
    kNotifyUnlockDone = 14,      // an unlock has ended; the int is its result
    kNotifyTaskEnded = 15,       // a task of the page's group has returned
    kNotifyAttachmentThumbnails = 16,  // payload AttachmentThumbnailBatch, by value
    kNotifyCarvedRecords = 17,   // a kind's carved records; the int is the kind code, payload RecordList
    kNotifyPhotoThumbnail = 18,  // one cell's thumbnail; payload PhotoThumbnailResult, by value
};

// Queues a wxEVT_THREAD event with the identifier to the target, carrying a
// pointer payload (owned by the receiver from now on), a string and an int.
// Nothing is queued when the target is null.
// The receiver reads the payload back with GetPayload<Payload*>(), so both
// sides must name the same type; events without payload carry none. Without
// a target nothing is queued and the payload is deleted here.
inline void PostNotification(wxEvtHandler* target, int id,
                             const wxString& text = wxString(), int number = 0) {
    if (!target) return;
    auto* event = new wxThreadEvent(wxEVT_THREAD, id);
    event->SetString(text);
    event->SetInt(number);
    target->QueueEvent(event);
}

template <class Payload>
void PostNotificationWith(wxEvtHandler* target, int id, Payload* payload,
                          const wxString& text = wxString(), int number = 0) {
    if (!target) {
        delete payload;
        return;
    }
    auto* event = new wxThreadEvent(wxEVT_THREAD, id);
    event->SetPayload<Payload*>(payload);
    event->SetString(text);
    event->SetInt(number);
    target->QueueEvent(event);
}

// The same with a payload held by value (GetPayload<Payload>()): it goes
// with the event, so a receiver that never reads it loses nothing.
template <class Payload>
void PostNotificationCarrying(wxEvtHandler* target, int id, Payload payload,
                              const wxString& text = wxString(), int number = 0) {
    if (!target) return;
    auto* event = new wxThreadEvent(wxEVT_THREAD, id);
    event->SetPayload(std::move(payload));
    event->SetString(text);
    event->SetInt(number);
    target->QueueEvent(event);
}

#endif
