// A request to stop work that runs on another thread (a key's derivation):
// honoured while such work runs, and forgotten once none does, so that a
// late request never stops the next run.
#ifndef QUILLORY_SERVICE_CANCEL_SWITCH_H
#define QUILLORY_SERVICE_CANCEL_SWITCH_H

#include <atomic>
#include <mutex>

namespace service {

class CancelSwitch {
public:
    // Marks one run for its scope.
    class Run {
    public:
        explicit Run(CancelSwitch& owner) : owner_(owner) {
            std::lock_guard<std::mutex> lock(owner_.mutex_);
            ++owner_.running_;
        }
        ~Run() {
            std::lock_guard<std::mutex> lock(owner_.mutex_);
            if (--owner_.running_ == 0) owner_.cancel_ = false;
        }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        CancelSwitch& owner_;
    };

    void Cancel() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (running_ > 0) cancel_ = true;
    }
    // What the work looks at between its steps.
    const std::atomic<bool>* flag() const { return &cancel_; }

private:
    std::mutex mutex_;
    int running_ = 0;
    std::atomic<bool> cancel_{false};
};

}  // namespace service

#endif
