#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "base/TTaskList.h"

namespace {

// A task that runs a callback and counts its deletions by name.
struct Probe {
    std::vector<std::string> runs;
    std::vector<std::string> deleted;
};

class FnTask : public TTask {
public:
    FnTask(Probe& probe, std::string name, std::function<bool()> fn = [] { return true; })
        : mProbe(probe), mName(std::move(name)), mFn(std::move(fn)) {}
    ~FnTask() override { mProbe.deleted.push_back(mName); }
    bool Run() override {
        mProbe.runs.push_back(mName);
        return mFn();
    }

private:
    Probe& mProbe;
    std::string mName;
    std::function<bool()> mFn;
};

using Names = std::vector<std::string>;

TEST(TTaskListTest, RunsInOrderDeletesFinishedAndReachesTasksAddedDuringThePass) {
    Probe p;
    TTaskList list;
    list.Add(new FnTask(p, "a"));
    list.Add(new FnTask(p, "once", [] { return false; }));
    list.Add(new FnTask(p, "adder", [&] {
        list.Add(new FnTask(p, "late"));
        return true;
    }));
    list.Run(0);
    EXPECT_EQ(p.runs, (Names{"a", "once", "adder", "late"}));
    EXPECT_EQ(p.deleted, (Names{"once"}));
    EXPECT_EQ(list.Count(), 3);

    p.runs.clear();
    list.Run(0);
    EXPECT_EQ(p.runs, (Names{"a", "adder", "late", "late"}));
}

TEST(TTaskListTest, IsReadyGatesEachPhase) {
    struct PhaseTask : TTask {
        int wanted;
        int runs = 0;
        explicit PhaseTask(int w) : wanted(w) {}
        bool IsReady(int phase) override { return phase == wanted; }
        bool Run() override { return ++runs, true; }
    };
    TTaskList list;
    auto* idle = new PhaseTask(0);
    auto* frame = new PhaseTask(1);
    list.Add(idle);
    list.Add(frame);
    list.Run(0);
    list.Run(1);
    list.Run(1);
    EXPECT_EQ(idle->runs, 1);
    EXPECT_EQ(frame->runs, 2);
}

TEST(TTaskListTest, RemoveDuringAPassSkipsTheTaskAndHandsItBackUndeleted) {
    Probe p;
    TTaskList list;
    FnTask* later = new FnTask(p, "later");
    FnTask* self = nullptr;
    self = new FnTask(p, "self", [&] {
        EXPECT_TRUE(list.Remove(self));
        EXPECT_TRUE(list.Remove(later)) << "removing a task further down the list";
        EXPECT_TRUE(list.Contains(self)) << "unlinked only at the end of the pass";
        return true;
    });
    list.Add(self);
    list.Add(later);
    list.Run(0);
    EXPECT_EQ(p.runs, (Names{"self"}));
    EXPECT_TRUE(p.deleted.empty());
    EXPECT_FALSE(list.Contains(self));
    EXPECT_FALSE(list.Contains(later));
    EXPECT_FALSE(list.Remove(self)) << "no longer listed";

    list.Run(0);
    EXPECT_EQ(p.runs, (Names{"self"}));
    delete self;
    delete later;
    EXPECT_EQ(p.deleted, (Names{"self", "later"}));
}

TEST(TTaskListTest, RemoveOutsideAPassIsImmediate) {
    Probe p;
    TTaskList list;
    FnTask task(p, "t");
    EXPECT_FALSE(list.Remove(&task));
    list.Add(&task);
    EXPECT_TRUE(list.Remove(&task));
    EXPECT_FALSE(list.Contains(&task));
    list.Run(0);
    EXPECT_TRUE(p.runs.empty());
}

TEST(TTaskListTest, ClearDuringAPassDeletesEachTaskOnceAtItsEnd) {
    struct Case {
        const char* name;
        bool runnerFinishes;  // the task that clears then returns false
        int clears;           // Clear called this many times in the pass
    };
    const Case cases[] = {{"keeps running", false, 1},
                          {"finishes", true, 1},
                          {"clears twice", false, 2},
                          {"clears twice and finishes", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe p;
        TTaskList list;
        FnTask* handedBack = new FnTask(p, "handedBack");
        list.Add(new FnTask(p, "before"));
        list.Add(handedBack);
        list.Add(new FnTask(p, "clearer", [&] {
            list.Remove(handedBack);
            for (int i = 0; i < c.clears; ++i) list.Clear();
            list.Add(new FnTask(p, "addedAfterClear"));
            return !c.runnerFinishes;
        }));
        list.Add(new FnTask(p, "after"));
        list.Run(0);
        EXPECT_EQ(p.runs, (Names{"before", "handedBack", "clearer", "addedAfterClear"}));
        Names deleted = p.deleted;
        std::sort(deleted.begin(), deleted.end());
        EXPECT_EQ(deleted, (Names{"after", "before", "clearer"}));
        EXPECT_EQ(list.Count(), 1) << "the task added after the clear stays";
        EXPECT_FALSE(list.Contains(handedBack));
        delete handedBack;
    }
}

TEST(TTaskListTest, ClearOutsideAPassAndDestructionDeleteEveryTaskOnce) {
    Probe p;
    {
        TTaskList list;
        FnTask* twice = new FnTask(p, "twice");
        list.Add(new FnTask(p, "a"));
        list.Add(twice);
        list.Add(twice);
        list.Clear();
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(p.deleted, (Names{"a", "twice"}));
        list.Add(new FnTask(p, "b"));
    }
    EXPECT_EQ(p.deleted, (Names{"a", "twice", "b"}));
}

// Tasks from a two-slot pool, so a freed address is handed out again at once.
class PooledTask : public TTask {
public:
    explicit PooledTask(std::function<bool()> fn) : mFn(std::move(fn)) {}
    bool Run() override { return mFn(); }
    static void* operator new(size_t size) {
        if (size > kSlotSize || sFree.empty()) throw std::bad_alloc();
        void* slot = sFree.back();
        sFree.pop_back();
        return slot;
    }
    static void operator delete(void* slot) { sFree.push_back(slot); }
    static void ResetPool() {
        sFree.clear();
        for (auto& s : sSlots) sFree.push_back(s);
    }

private:
    static constexpr size_t kSlotSize = 128;
    alignas(std::max_align_t) static inline unsigned char sSlots[2][kSlotSize];
    static inline std::vector<void*> sFree;
    std::function<bool()> mFn;
};

TEST(TTaskListTest, ATaskRemovedThenFinishedLeavesNoTraceForItsAddressSuccessor) {
    PooledTask::ResetPool();
    TTaskList list;
    int successorRuns = 0;
    PooledTask* quitter = nullptr;
    quitter = new PooledTask([&] {
        list.Remove(quitter);
        return false;  // finished: the list deletes it now
    });
    PooledTask* successor = nullptr;
    list.Add(quitter);
    list.Add(new PooledTask([&] {
        if (!successor) {
            successor = new PooledTask([&] { return ++successorRuns, true; });
            list.Add(successor);
        }
        return true;
    }));
    list.Run(0);
    ASSERT_EQ(static_cast<void*>(successor), static_cast<void*>(quitter)) << "the pool reuses the slot";
    EXPECT_EQ(successorRuns, 1) << "the new task runs in the pass it was added in";
    EXPECT_TRUE(list.Contains(successor)) << "and is not unlinked by the old task's removal";
    list.Run(0);
    EXPECT_EQ(successorRuns, 2);
    list.Clear();
}

// An owner that restarts its task during a pass (remove, delete, add a new
// one) gets the freed address back: the new task must run and be the only
// one listed there, so that a later removal leaves no slot behind.
TEST(TTaskListTest, ATaskRestartedDuringAPassAtTheSameAddressIsListedOnce) {
    PooledTask::ResetPool();
    // The probe outlives the list, which deletes the owner task last.
    Probe p;
    TTaskList list;
    int runs = 0;
    PooledTask* current = new PooledTask([] { return true; });
    void* const address = current;
    list.Add(new FnTask(p, "owner", [&] {
        if (runs > 0) return true;
        for (int restart = 0; restart < 2; ++restart) {
            EXPECT_TRUE(list.Remove(current));
            delete current;
            current = new PooledTask([&] { return ++runs, true; });
            list.Add(current);
        }
        return true;
    }));
    list.Add(current);
    list.Run(0);
    ASSERT_EQ(static_cast<void*>(current), address) << "the pool reuses the slot";
    EXPECT_EQ(runs, 1) << "the restarted task runs in the same pass";
    EXPECT_EQ(list.Count(), 2);

    EXPECT_TRUE(list.Remove(current));
    ASSERT_FALSE(list.Contains(current)) << "a stale slot would point at freed memory";
    delete current;
    list.Run(0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(list.Count(), 1);
}

TEST(TTaskListTest, RemoveAfterAClearInThePassHandsTheTaskBack) {
    Probe p;
    TTaskList list;
    FnTask* kept = new FnTask(p, "kept");
    list.Add(new FnTask(p, "clearer", [&] {
        list.Clear();
        EXPECT_TRUE(list.Remove(kept));
        return true;
    }));
    list.Add(kept);
    list.Run(0);
    EXPECT_EQ(p.deleted, (Names{"clearer"}));
    EXPECT_EQ(list.Count(), 0);
    delete kept;
}

TEST(TTaskListTest, NestedPassesAndTasksThatUnlistThemselvesOnDeletion) {
    Probe p;
    TTaskList list;
    struct SelfUnlisting : FnTask {
        TTaskList& list;
        SelfUnlisting(Probe& p, TTaskList& l, std::string n, std::function<bool()> fn)
            : FnTask(p, std::move(n), std::move(fn)), list(l) {}
        ~SelfUnlisting() override { EXPECT_FALSE(list.Remove(this)); }
    };
    bool nested = false;
    list.Add(new FnTask(p, "outer", [&] {
        if (!nested) {
            nested = true;
            list.Run(0);  // e.g. a modal loop pumping events from inside a task
        }
        return true;
    }));
    list.Add(new SelfUnlisting(p, list, "short", [] { return false; }));
    list.Add(new FnTask(p, "tail"));
    list.Run(0);
    EXPECT_EQ(p.runs, (Names{"outer", "outer", "short", "tail", "tail"}));
    EXPECT_EQ(p.deleted, (Names{"short"}));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_FALSE(list.IsIterating());
}

}  // namespace
