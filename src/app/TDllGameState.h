#pragma once
// Game-state handlers supplied by plug-in modules: shared objects shipped in
// the assets (loose or inside an archive) whose names end in ".kzmod" and
// export "CreateHandler" and "DestroyHandler" with C linkage.
//
// Modules are native code, so they load only from the assets: never from
// the user, common or desktop folders, which other programs can write.

#include "base/TString.h"
#include "gui/TGameStateHandler.h"

class TGameState;

class TDllGameState : public TGameStateHandler {
public:
    static constexpr const char kModuleSuffix[] = ".kzmod";

    TDllGameState();
    // Hands the module's handler back to DestroyHandler, then unloads it.
    ~TDllGameState() override;
    TDllGameState(const TDllGameState&) = delete;
    TDllGameState& operator=(const TDllGameState&) = delete;

    // Loads the module under an index name of the assets. False (logged)
    // when the name is refused, the module does not load, an export is
    // missing or CreateHandler gives nothing.
    bool Load(const TString& name);

    // Forward to the module's handler; without one the value passes
    // unchanged and every question answers false.
    bool OnSetState(const char* key, const char* value) override;
    const char* FilterState(const char* key, const char* value) override;
    bool QueryRestartMode() override;
    bool QueryJumpToMenu() override;
    bool QueryMuteGame() override;
    bool IsHoldingGame() override;

private:
    struct Module {
        void* handle = nullptr;
        TCreateHandlerFunc create = nullptr;
        TDestroyHandlerFunc destroy = nullptr;
        TGameStateHandler* handler = nullptr;
    };
    void Unload();

    Module* mModule;
};

// The start-up walk: every index name containing ".kzmod" is offered to a
// TDllGameState; the ones that load become handlers of the game state.
// Returns how many loaded.
int LoadPlugInModules(TGameState* state);
