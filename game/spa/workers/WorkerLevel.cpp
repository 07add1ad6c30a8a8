/*
 * Keeps the registered level as a plain pointer, null until Set and not owned.
 */
#include "game/spa/workers/WorkerLevel.h"

namespace QVR::Tovereld2 {

namespace {
WorkerLevel* gLevel = nullptr;
}  // namespace

WorkerLevel* WorkerLevel::Get() { return gLevel; }

void WorkerLevel::Set(WorkerLevel* level) { gLevel = level; }

}  // namespace QVR::Tovereld2
