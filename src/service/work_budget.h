// How much work carving may take. The bytes of freed space are whatever a
// writer or an attacker left there, and every position in them can be read
// many ways: without a bound, a page of hostile bytes costs tens of
// milliseconds, and a crafted overflow chain far more, so that a database of
// such pages stalls the scan it belongs to. A real page needs a small part of
// the bound.
#ifndef QUILLORY_SERVICE_WORK_BUDGET_H
#define QUILLORY_SERVICE_WORK_BUDGET_H

#include <algorithm>
#include <cstdint>

namespace service::sqlite {

class WorkBudget {
public:
    explicit WorkBudget(std::uint64_t units) : left_(units) {}
    // At most `units`, drawn from `whole` (when there is one) and what is
    // left of them given back to it at the end: a page's share of a file's.
    WorkBudget(std::uint64_t units, WorkBudget* whole) : left_(units), whole_(whole) {
        if (!whole_) return;
        left_ = std::min(units, whole_->left_);
        whole_->left_ -= left_;
    }
    ~WorkBudget() {
        if (whole_) whole_->left_ += left_;
    }
    WorkBudget(const WorkBudget&) = delete;
    WorkBudget& operator=(const WorkBudget&) = delete;

    // Takes `units` when that many are left; once it cannot, the budget is
    // spent for good, so that work cut short does not go on in smaller steps.
    bool Spend(std::uint64_t units = 1) {
        if (spent_ || units > left_) {
            spent_ = true;
            return false;
        }
        left_ -= units;
        return true;
    }
    bool spent() const { return spent_; }

private:
    std::uint64_t left_;
    WorkBudget* whole_ = nullptr;
    bool spent_ = false;
};

}  // namespace service::sqlite

#endif
