// The progress of the background work of one page: tasks started in the
// current run and tasks still pending, shown as a percentage.
#ifndef QUILLORY_WINDOW_CONTENT_TASK_PROGRESS_H
#define QUILLORY_WINDOW_CONTENT_TASK_PROGRESS_H

class TaskProgress {
public:
    // A scan counts as ten tasks, one per kind delivered.
    void StartMany(int count) {
        pending_ += count;
        started_ += count;
    }
    void Started() { StartMany(1); }
    // Returns true when this was the last pending task: the run is over.
    bool Finished() {
        const int before = pending_;
        if (pending_ > 0) --pending_;
        if (before == 1) {
            started_ = 0;
            return true;
        }
        return false;
    }

    bool Idle() const { return pending_ == 0; }
    // 0 to 100; 100 when nothing is running. Overlapping tasks share one run.
    int Percent() const { return started_ == 0 ? 100 : (started_ - pending_) * 100 / started_; }

private:
    int pending_ = 0;
    int started_ = 0;
};

#endif
