#pragma once
// The game's window types: script names bound to the window classes that
// scripts build by calling a function of that name.

#include <functional>
#include <span>

#include "base/TString.h"
#include "gui/TWindow.h"

class TWindowManager;

namespace QVR::Core {

struct GameWindowType {
    const char* name;
    // Null while the class is not part of the game yet: the name is then
    // left to whatever the engine bound to it.
    TWindowClassId windowClass;
};

// The 38 types in registration order.
std::span<const GameWindowType> GetGameWindowTypes();

// Binds a type of the table to its class. Window classes of the spa and the
// minigames bind themselves from a static initialiser of their own file
// (game libraries link every object), since the framework cannot name them:
//     static const GameWindowClass kBind("WndGame", &WndGame::kClass);
// A name outside the table is refused (false).
bool SetGameWindowClass(const char* name, TWindowClassId windowClass);
struct GameWindowClass {
    GameWindowClass(const char* name, TWindowClassId windowClass) { SetGameWindowClass(name, windowClass); }
};

using WindowTypeRegistrar = std::function<void(const TString& name, TWindowClassId windowClass)>;
// Hands every type that has a class to the registrar, in table order.
void RegisterWindowTypes(std::span<const GameWindowType> types, const WindowTypeRegistrar& registrar);
// Registers the game's types with the window manager; the engine's buttons
// load their sounds in the effects group.
void RegisterGameWindowTypes(TWindowManager& manager);

}  // namespace QVR::Core
