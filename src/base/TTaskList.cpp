#include "base/TTaskList.h"

#include <algorithm>

TTaskList::~TTaskList() {
    // A list destroyed inside its own pass cannot defer; tear down as if idle.
    mDepth = 0;
    Clear();
}

bool TTaskList::Has(const std::vector<TTask*>& v, const TTask* task) {
    return std::find(v.begin(), v.end(), task) != v.end();
}

void TTaskList::Drop(std::vector<TTask*>& v, const TTask* task) {
    v.erase(std::remove(v.begin(), v.end(), task), v.end());
}

void TTaskList::Add(TTask* task) {
    if (!task) return;
    // An address removed earlier in this pass now names a new (or returning)
    // task: the old removal must not touch it.
    Drop(mPendingRemove, task);
    mLive.push_back(task);
}

bool TTaskList::Remove(TTask* task) {
    if (!task) return false;
    const bool listed = Has(mLive, task);
    if (!listed && !Has(mPendingRemove, task)) return false;
    // Handed back: a clear earlier in this pass no longer deletes it.
    Drop(mPendingDelete, task);
    if (!listed) return true;
    // Every slot goes at once: the owner may delete the task right away, and
    // its address may come back for another task before the pass ends.
    if (mDepth == 0) {
        Drop(mLive, task);
        return true;
    }
    for (TTask*& slot : mLive)
        if (slot == task) slot = nullptr;
    mPendingRemove.push_back(task);
    return true;
}

void TTaskList::Run(int phase) {
    ++mDepth;
    // Size re-read each step: tasks appended during the pass run in it too.
    for (size_t i = 0; i < mLive.size(); ++i) {
        TTask* task = mLive[i];
        if (!task) continue;
        if (!task->IsReady(phase)) continue;
        if (task->Run()) continue;
        // Finished: unlink every slot it holds and forget any deferred
        // removal or deletion, so it is deleted here and only here.
        for (TTask*& slot : mLive)
            if (slot == task) slot = nullptr;
        Drop(mPendingRemove, task);
        Drop(mPendingDelete, task);
        delete task;
    }
    if (--mDepth == 0) EndPass();
}

void TTaskList::EndPass() {
    Drop(mLive, nullptr);
    // Removed tasks lost their slots already; only the record goes.
    mPendingRemove.clear();
    // Taken out first: a task's destructor may call back into the list.
    std::vector<TTask*> doomed;
    doomed.swap(mPendingDelete);
    for (TTask* task : doomed) delete task;
}

void TTaskList::Clear() {
    if (mDepth > 0) {
        for (TTask*& slot : mLive) {
            TTask* task = slot;
            if (!task) continue;
            slot = nullptr;
            if (!Has(mPendingRemove, task)) mPendingRemove.push_back(task);
            if (!Has(mPendingDelete, task)) mPendingDelete.push_back(task);
        }
        return;
    }
    std::vector<TTask*> live;
    live.swap(mLive);
    std::vector<TTask*> removed;
    removed.swap(mPendingRemove);
    std::vector<TTask*> doomed;
    doomed.swap(mPendingDelete);
    for (size_t i = 0; i < live.size(); ++i) {
        TTask* task = live[i];
        if (!task || Has(removed, task) || Has(doomed, task)) continue;
        // A task listed twice is deleted once.
        const auto seen = live.begin() + static_cast<std::ptrdiff_t>(i);
        if (std::find(live.begin(), seen, task) != seen) continue;
        delete task;
    }
    for (TTask* task : doomed) delete task;
}

int TTaskList::Count() const {
    int n = static_cast<int>(mPendingRemove.size());
    for (TTask* task : mLive)
        if (task) ++n;
    return n;
}

bool TTaskList::Contains(const TTask* task) const {
    return task && (Has(mLive, task) || Has(mPendingRemove, task));
}
