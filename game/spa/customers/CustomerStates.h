#pragma once
// The customer's states, shared by every customer: five for its ordinary
// life (waiting, walking, awaiting service, being served, gone) and five for
// moles at their evil work. Stations, items and the customer itself drive
// them through messages (Customer::Message).

#include <cstdint>

#include "game/core/entities/StateMachine.h"

namespace QVR::Tovereld2 {

class Customer;

// Standing or sitting at a station (or at the entry right after creation):
// draggable, patience draining.
class StateCustomerWaiting : public Core::SingletonState<StateCustomerWaiting, Customer> {
public:
    void Execute(Customer* c) override;
    void Enter(Customer* c) override;
    void Exit(Customer* c) override;
    bool OnMessage(Customer* c, const Core::EntityMessage& message) override;
    // A mole's action at its station kind (1 robes, 7 bottles).
    void StartEvilAction(Customer* c, int kind);
};

class StateCustomerWalking : public Core::SingletonState<StateCustomerWalking, Customer> {
public:
    void Execute(Customer* c) override;
    void Enter(Customer* c) override;
    void Exit(Customer* c) override;
    bool OnMessage(Customer* c, const Core::EntityMessage& message) override;
};

// Seated at the station it asked for, waiting for the worker.
class StateCustomerAwaitingService : public Core::SingletonState<StateCustomerAwaitingService, Customer> {
public:
    void Execute(Customer* c) override;
    void Enter(Customer* c) override;
    void Exit(Customer* c) override;
    bool OnMessage(Customer* c, const Core::EntityMessage& message) override;
    // A mole's action at its station kind (5 treatments, 11 and 12 money).
    void StartEvilAction(Customer* c, int kind);
};

class StateCustomerServing : public Core::SingletonState<StateCustomerServing, Customer> {
public:
    void Execute(Customer* c) override;
    void Enter(Customer* c) override;
    void Exit(Customer* c) override;
    bool OnMessage(Customer* c, const Core::EntityMessage& message) override;
};

// Has left the spa; the level deletes it.
class StateCustomerDestroyed : public Core::SingletonState<StateCustomerDestroyed, Customer> {
public:
    void Execute(Customer* c) override;
    void Enter(Customer* c) override;
    void Exit(Customer* c) override;
};

// A mole at work. Enter and Exit are shared: the bubble, the station's mole
// flag, the warning sound and the particles; each mole times its own action
// (Customer's action start and started flag), so moles never disturb each
// other.
class StateCustomerMole : public Core::State<Customer> {
public:
    void Enter(Customer* c) override;
    void Exit(Customer* c) override;
    // Enough clicks stopped the mole: the state's own ending.
    virtual void OnStopped(Customer* c) = 0;

protected:
    virtual void EnterMore(Customer* /*c*/) {}
    virtual void ExitMore(Customer* /*c*/) {}
    // The warning phase, then the action animation; true once the action
    // animation has ended.
    bool ActionDone(Customer* c, void (Customer::*play)());
};

class StateCustomerThrowingRobes : public StateCustomerMole {
public:
    static StateCustomerThrowingRobes* Instance();
    void Execute(Customer* c) override;
    void OnStopped(Customer* c) override;

protected:
    void EnterMore(Customer* c) override;
};

class StateCustomerStealingJacuzziBottles : public StateCustomerMole {
public:
    static StateCustomerStealingJacuzziBottles* Instance();
    void Execute(Customer* c) override;
    void OnStopped(Customer* c) override;

protected:
    void EnterMore(Customer* c) override;
};

class StateCustomerStealingMoney : public StateCustomerMole {
public:
    static StateCustomerStealingMoney* Instance();
    void Execute(Customer* c) override;
    void OnStopped(Customer* c) override;

protected:
    void EnterMore(Customer* c) override;
    void ExitMore(Customer* c) override;
};

class StateCustomerStealingMoneyFromQueue : public StateCustomerMole {
public:
    static StateCustomerStealingMoneyFromQueue* Instance();
    void Execute(Customer* c) override;
    void OnStopped(Customer* c) override;

protected:
    void EnterMore(Customer* c) override;
    void ExitMore(Customer* c) override;
};

class StateCustomerStealingTreatments : public StateCustomerMole {
public:
    static StateCustomerStealingTreatments* Instance();
    void Execute(Customer* c) override;
    void OnStopped(Customer* c) override;

protected:
    void EnterMore(Customer* c) override;
    void ExitMore(Customer* c) override;
};

}  // namespace QVR::Tovereld2
