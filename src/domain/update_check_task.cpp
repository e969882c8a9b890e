#include "domain/update_check_task.h"

#include "domain/domain_option.h"

#include <memory>
#include <optional>
#include <string>

namespace {
// What the task is given: nothing it shares with the GUI thread but the flag.
struct UpdateCheckContext {
    std::string update_url;  // UTF-8, copied on the GUI thread
    wxEvtHandler* target;
    std::atomic<bool>* running;
};
}  // namespace

bool UpdateCheckTask::Start(const wxString& update_url) {
    if (running_.exchange(true)) return false;
    auto context = std::make_unique<UpdateCheckContext>(
        UpdateCheckContext{update_url.utf8_string(), target_, &running_});
    if (!tasks_.Start(context.get(), &UpdateCheckTask::Run)) {
        running_ = false;
        return false;
    }
    context.release();  // the task owns it now
    return true;
}

void UpdateCheckTask::Run(void* user_data) {
    std::unique_ptr<UpdateCheckContext> context(static_cast<UpdateCheckContext*>(user_data));
    const std::optional<wxString> latest =
        DomainOption::FetchLatestVersion(wxString::FromUTF8(context->update_url));
    // A check stopped because the window closes has nobody left to tell:
    // a "failed" box after the window has gone would only puzzle.
    if (latest && !TaskGroup::StopRequested()) DomainOption::QueueUpdateResult(context->target, *latest);
    context->running->store(false);
}
