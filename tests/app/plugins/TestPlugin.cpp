// A plug-in module for the game-state tests: it answers "plugin" reads,
// claims "claimed" changes and turns a "menu" change into a one-shot
// jump-to-menu request.

#include <cstring>

#include "gui/TGameStateHandler.h"

namespace {

class TestHandler : public TGameStateHandler {
public:
    bool OnSetState(const char* key, const char* /*value*/) override {
        if (strcmp(key, "menu") == 0) mMenu = true;
        return strcmp(key, "claimed") == 0;
    }
    const char* FilterState(const char* key, const char* value) override {
        return strcmp(key, "plugin") == 0 ? "answered by the module" : value;
    }
    bool QueryJumpToMenu() override {
        const bool was = mMenu;
        mMenu = false;
        return was;
    }

private:
    bool mMenu = false;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) TGameStateHandler* CreateHandler() { return new TestHandler; }
extern "C" __attribute__((visibility("default"))) void DestroyHandler(TGameStateHandler* handler) { delete handler; }
