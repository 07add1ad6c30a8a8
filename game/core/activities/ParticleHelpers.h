#pragma once
// Particle effects started in, and finished for, the game object's current
// activity.

class TLuaParticleSystem;
class TString;
struct TVec3;

namespace QVR::Core {

// When the file exists: resets the system first when asked, loads the file
// into it, shows it at the position among the current activity's front
// particles and switches it on ("gActive = true" in its own script).
// Nothing happens when the file does not exist.
void RunWindowParticles(bool resetFirst, TLuaParticleSystem* system, const TVec3& position, const TString& file);

// Every front particle system of the current activity that still runs is
// marked done.
void FinishActivityParticles();

}  // namespace QVR::Core
