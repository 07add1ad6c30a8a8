#pragma once
// The options screen: sound and music sliders that change their group's
// volume at once (stored only by "SaveVolumeLevels"; Escape leaves without
// storing, and the stored volumes are heard again), a full-screen box that
// follows the display, and the trash-can option. It keeps the keys while
// it is open, whatever in it was clicked.

#include <memory>

#include "game/spa/windows/WndQvr.h"

class TLuaBindings;

namespace QVR::Tovereld2 {

class WndOptions : public Core::WndQvr {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    // Binds "SaveVolumeLevels" and "ToggleTrashCan".
    WndOptions();
    ~WndOptions() override;

    const char* GetClassName() const override { return "WndOptions"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || WndQvr::IsKindOf(id); }
    void PostChildrenInit(TWindowStyle& style) override;
    bool OnMessage(TMessage* message) override;
    bool OnTaskAnimate() override;
    // Escape fades out and closes the top modal window; other keys go to
    // the game.
    bool OnKeyDown(int key, int modifiers) override;

    // The sliders' values become the player's stored volumes; a missing
    // slider keeps its stored volume.
    void SaveVolumeLevels();
    void ToggleTrashCan();

private:
    void SyncFullScreenBox();

    std::unique_ptr<TLuaBindings> mBindings;
};

}  // namespace QVR::Tovereld2
