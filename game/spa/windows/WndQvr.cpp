/*
 * Pairs the window type with its factory and the name "WndQvr" at program start.
 */
#include "game/spa/windows/WndQvr.h"

#include "game/core/screens/GameWindowTypes.h"

namespace QVR::Core {

const TWindowClass WndQvr::kClass{&WndQvr::Create};

TWindow* WndQvr::Create() { return new WndQvr(); }

namespace {
const GameWindowClass kBind("WndQvr", &WndQvr::kClass);
}

}  // namespace QVR::Core
