// The subject/observer pair through which the recovery pages tell each other
// what the user chose. The value is pointer-sized: pages pass a Device this way.
#ifndef QUILLORY_DOMAIN_MUB_SUBJECT_H
#define QUILLORY_DOMAIN_MUB_SUBJECT_H

#include <wx/defs.h>

#include <vector>

class MubSubject;

class MubObserver {
public:
    virtual ~MubObserver() = default;
    virtual void Update(MubSubject* subject, wxIntPtr value) = 0;
};

class MubSubject {
public:
    virtual ~MubSubject() = default;

    // Appends the observer; the same observer attached twice is told twice.
    void Attach(MubObserver* observer) { observers_.push_back(observer); }

    // Calls Update on every observer in the order of attachment, on the
    // calling thread.
    virtual void Notify(wxIntPtr value) {
        for (MubObserver* observer : observers_) observer->Update(this, value);
    }

private:
    std::vector<MubObserver*> observers_;
};

#endif
