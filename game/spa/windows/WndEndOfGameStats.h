#pragma once
// The minigames' statistics windows. WndEndOfGameStats is the base the
// minigame end looks for (by the name "WndEndOfGameStats" in the top modal
// window); it shows nothing itself. CrownedStatsWindow is what the six
// minigame windows share: the gold crown for an expert result, the common
// texts, the animation tick and the keyboard focus.

#include <memory>

#include "base/TString.h"
#include "game/core/screens/GameWindowRoles.h"
#include "gui/TWindow.h"

class TSprite;

namespace QVR::Core {

class WndEndOfGameStats : public TWindow, public EndOfGameStatsRole {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    const char* GetClassName() const override { return "WndEndOfGameStats"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    // False: the base has nothing to show.
    bool ShowResults(BaseActivity* minigame, int* result, float* best) override;

    // The picture child "bmpMentor" gets the texture at scale 1 and moves to
    // (x, y); an empty name changes nothing.
    void SetMentor(const TString& name, float x, float y);
};

class CrownedStatsWindow : public WndEndOfGameStats {
public:
    static constexpr const char* kCrownTexture = "common/crown_gold";
    static constexpr int kCrownLayer = -100;
    static constexpr float kCrownX = 100.0f;
    static constexpr float kCrownY = 100.0f;

    CrownedStatsWindow();
    ~CrownedStatsWindow() override;

    // The window's own, then the 16 ms tick, the focus and LayoutRows.
    void PostChildrenInit(TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override { return true; }

    TSprite* GetCrown() const { return mCrown.get(); }

protected:
    // The treatment rows by progress (mixer and factory).
    virtual void LayoutRows() {}
    // Title, completion text and crown for the result code. A minigame that
    // passes every round gives `nothingScored` (a label) for a round that
    // scored nothing: that round is not praised, the completion text is the
    // plain line of that label (the round is over, and nothing was made).
    void ShowOutcome(int result, const char* nothingScored = nullptr);
    // The text child's text; a missing child or another class is skipped.
    void SetStatText(const char* child, const TString& text);
    // The progress record's highest level reached (zero-based); 0 without
    // a game.
    virtual int GetHighestLevel() const;
    // Children by name, a missing one skipped.
    void ShowChild(const TString& child, bool shown);
    void MoveChild(const TString& child, int x, int y);
    // The child's left edge in its parent, 0 when it is missing.
    int ChildLeft(const TString& child);

private:
    std::shared_ptr<TSprite> mCrown;
};

// The result code the minigame end hands over (0 without one).
inline int ResultOf(const int* result) { return result ? *result : 0; }

}  // namespace QVR::Core
