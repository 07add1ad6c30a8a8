#pragma once
// Finite-state machines of game objects. A state is a class derived from
// State<T> with one program-wide instance shared by every owner of type T
// (per-owner data lives in the owners); a StateMachine<T> per owner runs the
// current state and remembers the previous one. State identity is the
// dynamic type.

#include <typeinfo>

namespace QVR::Core {

struct EntityMessage;

template <class T>
class State {
public:
    // ---- virtual operations, in slot order
    virtual ~State() = default;
    // The per-frame behaviour.
    virtual void Execute(T* owner) = 0;
    virtual void Enter(T* owner) = 0;
    virtual void Exit(T* owner) = 0;
    // True when handled.
    virtual bool OnMessage(T* /*owner*/, const EntityMessage& /*message*/) { return false; }
};

// Gives a concrete state its single instance, made on first use:
//     class StateIdle : public SingletonState<StateIdle, Station> { ... };
//     machine.ChangeState(StateIdle::Instance());
template <class Derived, class T>
class SingletonState : public State<T> {
public:
    static Derived* Instance() {
        static Derived instance;
        return &instance;
    }
};

template <class T>
class StateMachine {
public:
    explicit StateMachine(T* owner) : mOwner(owner) {}
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // Exits the current state (it becomes the previous one), then enters
    // newState; re-entering the current state runs its Exit and Enter. The
    // first change runs only Enter. A null state changes nothing.
    void ChangeState(State<T>* newState) {
        if (!newState) return;
        if (mCurrent) {
            mPrevious = mCurrent;
            mCurrent->Exit(mOwner);
        }
        mCurrent = newState;
        mCurrent->Enter(mOwner);
    }

    // The current (previous) state has the dynamic type of `state`; false
    // when there is none.
    bool IsInState(const State<T>& state) const { return mCurrent && typeid(*mCurrent) == typeid(state); }
    bool WasInState(const State<T>& state) const { return mPrevious && typeid(*mPrevious) == typeid(state); }

    // The owner's Update calls it: the current state's Execute.
    void Update() {
        if (mCurrent) mCurrent->Execute(mOwner);
    }
    // The owner's HandleMessage calls it: the current state's answer, false
    // without one.
    bool HandleMessage(const EntityMessage& message) { return mCurrent && mCurrent->OnMessage(mOwner, message); }

    T* GetOwner() const { return mOwner; }
    State<T>* GetCurrentState() const { return mCurrent; }
    State<T>* GetPreviousState() const { return mPrevious; }

private:
    T* mOwner;
    State<T>* mCurrent = nullptr;
    State<T>* mPrevious = nullptr;
};

}  // namespace QVR::Core
