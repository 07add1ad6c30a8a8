#pragma once
// What customers read of and send to real stations, for the level's answers
// to CustomerLevel's station questions (each override is one call here).

#include "base/TMath.h"
#include "base/TString.h"

namespace QVR::Core {
class Entity;
class MessageDispatcher;
}  // namespace QVR::Core

namespace QVR::Tovereld2 {

class Station;

namespace CustomerStations {

int Kind(const Station& station);
bool IsFree(const Station& station);
// The station sprite's bounds under its parent's world transform.
TRect Bounds(const Station& station);
int Supply(const Station& station);
bool IsWaitingSetup(const Station& station);
// The current (previous) state is Working / PostWork.
bool IsWorking(const Station& station, bool previous);
bool IsInPostWork(const Station& station, bool previous);
float Price(const Station& station);
int PatienceIncrement(const Station& station);
float RelaxationFactor(const Station& station);
TVec3 CustomerPosition(const Station& station);
int Z(const Station& station);
TString Name(const Station& station);
void SetMoleActing(Station& station, bool acting);
// Delivered at once.
void Send(Core::MessageDispatcher& dispatcher, Station& station, Core::Entity* sender, int code);

}  // namespace CustomerStations
}  // namespace QVR::Tovereld2
