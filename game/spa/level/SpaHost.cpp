#include "game/spa/level/SpaHost.h"

namespace QVR::Tovereld2 {

namespace {
// Constant-initialised, so a registration from a static initialiser is safe.
SpaHost* gHost = nullptr;
}  // namespace

SpaHost* SpaHost::Get() { return gHost; }
void SpaHost::Set(SpaHost* host) { gHost = host; }

}  // namespace QVR::Tovereld2
