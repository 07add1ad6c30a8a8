#pragma once
// Periodic work: tasks run in passes by a task list that tolerates tasks
// adding, removing or finishing themselves (or others) during a pass.

#include <vector>

class TTask {
public:
    virtual ~TTask() = default;
    // Whether the task wants to run in this pass (phase 0: idle pass,
    // phase 1: before a frame is drawn).
    virtual bool IsReady(int phase) { (void)phase; return true; }
    // Does the work. True keeps the task; false means finished, and the list
    // running it deletes it.
    virtual bool Run() = 0;
};

// Owns the tasks it deletes (finished or cleared); Remove hands a task back
// to its owner undeleted.
class TTaskList {
public:
    TTaskList() = default;
    ~TTaskList();
    TTaskList(const TTaskList&) = delete;
    TTaskList& operator=(const TTaskList&) = delete;

    // Appends a task; one added during a pass is reached by the same pass.
    void Add(TTask* task);
    // False when the task is not listed. During a pass the task is skipped
    // for the rest of it and unlinked at its end.
    bool Remove(TTask* task);
    // Runs every ready task once in list order.
    void Run(int phase);
    // Deletes every listed task (during a pass: at its end). Tasks already
    // handed back by Remove are not deleted.
    void Clear();

    bool IsIterating() const { return mDepth > 0; }
    // Listed tasks, counting those that leave at the end of the pass.
    int Count() const;
    bool Contains(const TTask* task) const;

private:
    void EndPass();
    static bool Has(const std::vector<TTask*>& v, const TTask* task);
    static void Drop(std::vector<TTask*>& v, const TTask* task);

    // Slots of finished or removed tasks are nulled during a pass and
    // compacted after, so positions stay valid while tasks add or finish
    // others. mPendingRemove only records what leaves at the pass's end.
    std::vector<TTask*> mLive;
    std::vector<TTask*> mPendingRemove;
    std::vector<TTask*> mPendingDelete;
    int mDepth = 0;  // passes in progress (a task may run a nested pass)
};
