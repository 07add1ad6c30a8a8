#pragma once
// The guided tutorial of a spa sublevel and of the minigames' tutorial
// rounds. A fixed list of steps: each is a pop-up text shown when its show
// event is reported and hidden at its done event; while it shows, animated
// arrows point at what the text is about. Game code reports events by
// number through OnEvent; the owner steps the arrows, draws their overlay
// and finishes it. Events and steps are shared by every owner.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/activities/TutorialArrows.h"
#include "game/core/activities/TutorialGuide.h"

class TSound;
class TWindow;

namespace QVR::Core {
class Entity;
}  // namespace QVR::Core

namespace QVR::Tovereld2 {

class Station;

struct TutorialStep {
    TString text;  // already localised
    int32_t showEvent = 0;
    int32_t doneEvent = 0;
};

// What the manager reads of the spa level it guides; a minigame has none.
class TutorialLevelView {
public:
    virtual ~TutorialLevelView() = default;
    virtual std::vector<Station*> GetStations() const = 0;
};

class TutorialManager : public Core::TutorialGuide {
public:
    static constexpr const char* kPopupScript = "scripts/windows/wndtutorialpopup.lua";
    static constexpr const char* kPopupName = "WndTutorialPopUp";
    static constexpr const char* kTextName = "txtEntryDesc";
    static constexpr const char* kIconName = "bmpIcon";
    static constexpr const char* kLeafIcon = "common/screens/tutorial/leaf_icon";
    static constexpr const char* kFinishButton = "btnFinishTutorial";
    static constexpr const char* kArrowTexture = Core::TutorialArrows::kTexture;
    static constexpr const char* kArrowStyles = Core::TutorialArrows::kStyles;
    static constexpr const char* kArrowAnimation = Core::TutorialArrows::kAnimation;
    static constexpr const char* kAttentionSound = "audio/sfx/core/core_level_start";

    // The pop-up's left edge is 1024 - popupOffsetX - its width, its top popupY.
    TutorialManager(int popupOffsetX, int popupY);
    // The pop-up stays with the window tree.
    ~TutorialManager() override;
    TutorialManager(const TutorialManager&) = delete;
    TutorialManager& operator=(const TutorialManager&) = delete;

    // ---- Core::TutorialGuide
    void OnEvent(int event, Core::Entity* entity) override;
    void UpdateAnimators() override;
    void Draw() override;
    // Deletes every step (afterwards only 35 to 37 act); with closePopup the
    // pop-up leaves the window tree.
    void Finish(bool closePopup) override;

    // The displayed step goes, pop-up and arrows with it, as its done event
    // would take it.
    void HideStep();
    // A station's panel opened: the step shown about what to click on it
    // (the jars of the treatment table) points right at it, the tip on the
    // point (beside the panel's left edge: the panel has no room above it).
    void PointAtPanel(const TVec3& point);
    void BuildSteps();
    void ShowPopup(const TutorialStep& step);
    void AddArrowsForEvent(int event, Core::Entity* entity);
    void AddFixedArrows(int event);
    void AddArrow(const TVec3& position);
    void RemoveArrows();

    // The spa level it guides (not owned; null: no station arrows).
    void SetLevel(const TutorialLevelView* level) { mLevel = level; }

    bool IsCustomerLeft() const { return mCustomerLeft; }
    void SetCustomerLeft(bool on) { mCustomerLeft = on; }
    bool IsChangingRoomSetUp() const { return mChangingRoomSetUp; }
    void SetChangingRoomSetUp(bool on) { mChangingRoomSetUp = on; }

    const std::vector<std::unique_ptr<TutorialStep>>& GetSteps() const { return mSteps; }
    const TutorialStep* GetCurrentStep() const { return mCurrentStep; }
    TWindow* GetPopup() const { return mPopup; }
    const std::vector<std::unique_ptr<Core::Tweening::AnimatedTSprite>>& GetArrows() const {
        return mArrows.GetArrows();
    }
    const std::shared_ptr<TSprite>& GetOverlay() const { return mArrows.GetOverlay(); }

private:
    void FindPopup();
    void HidePopup();

    std::vector<std::unique_ptr<TutorialStep>> mSteps;
    const TutorialStep* mCurrentStep = nullptr;
    TWindow* mPopup = nullptr;
    bool mCustomerLeft = false;
    bool mChangingRoomSetUp = false;
    int mPopupOffsetX;
    int mPopupY;
    Core::TutorialArrows mArrows;
    TString mLastText;
    std::shared_ptr<TSound> mAttentionSound;
    const TutorialLevelView* mLevel = nullptr;
    bool mMissingPopupLogged = false;
};

}  // namespace QVR::Tovereld2
