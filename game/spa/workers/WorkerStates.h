/*
 * Declares states without fields of their own: what differs between workers lives in the Worker
 * passed to each call. A call from another station takes an idle worker to walking; the station's
 * answer on arrival takes it to waiting, working or idle, and finished work takes it back to
 * walking or idle.
 */
#pragma once
// The four states every worker runs; stations drive them with messages.

#include "game/core/entities/StateMachine.h"

namespace QVR::Tovereld2 {

class Worker;

class WorkerIdle : public Core::SingletonState<WorkerIdle, Worker> {
public:
    void Enter(Worker* w) override;
    void Execute(Worker* w) override;
    void Exit(Worker*) override {}
    bool OnMessage(Worker* w, const Core::EntityMessage& m) override;
};

class WorkerWalking : public Core::SingletonState<WorkerWalking, Worker> {
public:
    void Enter(Worker* w) override;
    void Execute(Worker* w) override;
    void Exit(Worker*) override {}
    bool OnMessage(Worker* w, const Core::EntityMessage& m) override;
};

// Enter, Execute and Exit do nothing, so it is OnMessage that moves a worker on from here.
class WorkerWaitingToWork : public Core::SingletonState<WorkerWaitingToWork, Worker> {
public:
    void Enter(Worker*) override {}
    void Execute(Worker*) override {}
    void Exit(Worker*) override {}
    bool OnMessage(Worker* w, const Core::EntityMessage& m) override;
};

class WorkerWorking : public Core::SingletonState<WorkerWorking, Worker> {
public:
    void Enter(Worker* w) override;
    void Execute(Worker*) override {}
    void Exit(Worker* w) override;
    bool OnMessage(Worker* w, const Core::EntityMessage& m) override;
};

}  // namespace QVR::Tovereld2
