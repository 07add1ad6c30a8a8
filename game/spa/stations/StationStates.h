#pragma once
// The five states every station runs through, shared by all stations. They
// decide when a service starts and ends, hand items to the customer, tell
// the worker what to do and start the timers; customers, workers, items and
// the station itself reach them only through messages sent at once.
//
// Messages to a station: 1 worker arrived, 2 customer removed, 3 worker
// released, 5 customer arrived, 6 customer left, 7 treatment given, 8 timer
// finished, 9 a register slot was taken (the cash register's own), 10
// service cancelled, 12 and 13 pot chosen (outer or inner stone), 14 bottle
// poured, 15 tanning level chosen, 16 massage minigame finished.
// A station sends its worker 2 start working, 4 work finished, 5 wait here,
// 6 service cancelled, 7 wait for the customer; its customer 2 start of
// service, 3 service done, 11 your turn, and from the item 4 treatment
// applied, 13 pot applied, 14 tanning started; the heroine 0 go to it.

#include "game/core/entities/StateMachine.h"

namespace QVR::Tovereld2 {

class Station;

// Message codes of the station states.
enum StationMessage : int {
    kMsgGoToStation = 0,
    kMsgWorkerArrived = 1,
    kMsgCustomerRemoved = 2,
    kMsgWorkerReleased = 3,
    kMsgCustomerArrived = 5,
    kMsgCustomerLeft = 6,
    kMsgTreatmentGiven = 7,
    kMsgTimerFinished = 8,
    kMsgSlotTaken = 9,
    kMsgServiceCancelled = 10,
    kMsgPotOnOwnStone = 12,
    kMsgPotOnInnerStone = 13,
    kMsgBottlePoured = 14,
    kMsgTanningLevelChosen = 15,
    kMsgMassageFinished = 16,
};

// To the worker.
enum StationWorkerMessage : int {
    kMsgStartWorking = 2,
    kMsgWorkFinished = 4,
    kMsgWaitHere = 5,
    kMsgWorkCancelled = 6,
    kMsgWaitForCustomer = 7,
};

// To the customer.
enum StationCustomerMessage : int {
    kMsgServiceStarts = 2,
    kMsgServiceDone = 3,
    kMsgTreatmentApplied = 4,
    kMsgYourTurn = 11,
    kMsgPotApplied = 13,
    kMsgTanningStarted = 14,
};

class StateStationIdle : public Core::SingletonState<StateStationIdle, Station> {
public:
    void Execute(Station*) override {}
    // Station::OnIdle.
    void Enter(Station* station) override;
    void Exit(Station*) override {}
    bool OnMessage(Station* station, const Core::EntityMessage& message) override;

private:
    // After "wait for the customer" (7) and "your turn" (11): the service
    // starts, or waits for its item or the massage minigame.
    static bool HandOver(Station* station);
};

class StateStationWaitingSetup : public Core::SingletonState<StateStationWaitingSetup, Station> {
public:
    void Execute(Station*) override {}
    // Station::OnWaitingSetup; the worker is let go.
    void Enter(Station* station) override;
    void Exit(Station*) override {}
    bool OnMessage(Station* station, const Core::EntityMessage& message) override;
};

class StateStationSettingUp : public Core::SingletonState<StateStationSettingUp, Station> {
public:
    void Execute(Station* station) override;
    void Enter(Station* station) override;
    void Exit(Station* station) override;
    bool OnMessage(Station* station, const Core::EntityMessage& message) override;
};

class StateStationWorking : public Core::SingletonState<StateStationWorking, Station> {
public:
    void Execute(Station* station) override;
    void Enter(Station* station) override;
    void Exit(Station* station) override;
    bool OnMessage(Station* station, const Core::EntityMessage& message) override;
};

class StateStationPostWork : public Core::SingletonState<StateStationPostWork, Station> {
public:
    // A customer who cancelled during the work (one that walked out angry)
    // never comes back to walk away: without one the station is let go.
    void Execute(Station* station) override;
    // Station::OnPostWork.
    void Enter(Station* station) override;
    void Exit(Station*) override {}
    bool OnMessage(Station* station, const Core::EntityMessage& message) override;

private:
    static void Release(Station* station);
};

}  // namespace QVR::Tovereld2
