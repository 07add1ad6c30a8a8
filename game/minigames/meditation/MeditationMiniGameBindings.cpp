// The meditation game's script functions. They act on the newest live game;
// once it is deleted they do nothing, so a level script that outlives it
// cannot reach it.

#include "game/minigames/meditation/MeditationMiniGame.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::SpaMeditation {

namespace {

MeditationMiniGame*& LiveGame() {
    static MeditationMiniGame* game = nullptr;
    return game;
}

void CreateRelaxingThoughtsFn(TLuaTable* table) {
    if (MeditationMiniGame* game = LiveGame()) game->CreateRelaxingThoughts(table);
}
void CreateStressingThoughtsFn(TLuaTable* table) {
    if (MeditationMiniGame* game = LiveGame()) game->CreateStressingThoughts(table);
}
void ReadIntervalsFn(TLuaTable* table) {
    if (MeditationMiniGame* game = LiveGame()) game->ReadIntervals(table);
}

}  // namespace

void MeditationMiniGame::BindScriptFunctions(lua_State* L) {
    LiveGame() = this;
    if (!L) return;
    TLuaBindings::Function(L, "CreateRelaxingThoughts", &CreateRelaxingThoughtsFn);
    TLuaBindings::Function(L, "CreateStressingThoughts", &CreateStressingThoughtsFn);
    TLuaBindings::Function(L, "ReadIntervals", &ReadIntervalsFn);
}

void MeditationMiniGame::UnbindScriptFunctions() {
    if (LiveGame() == this) LiveGame() = nullptr;
}

}  // namespace QVR::SpaMeditation
