#pragma once
// The spa level's tutorial: the level's seam over a tutorial manager that
// reads the level's stations and hears of its stations' panels. Every level
// that asks for a tutorial gets one (registered at start-up).

#include <vector>

#include "game/spa/level/LevelTutorial.h"
#include "game/spa/tutorial/TutorialManager.h"

namespace QVR::Tovereld2 {

class SpaLevelTutorial : public LevelTutorial, public TutorialLevelView {
public:
    static constexpr int kPopupOffsetX = 710;
    static constexpr int kPopupY = 20;

    explicit SpaLevelTutorial(BaseLevel& level);
    SpaLevelTutorial(const SpaLevelTutorial&) = delete;
    SpaLevelTutorial& operator=(const SpaLevelTutorial&) = delete;

    // ---- LevelTutorial
    bool IsFinished() override;
    void ForceFinish() override;
    void StepArrows() override;
    void DrawOverlay() override;
    void OnEvent(int event, Core::Entity* entity) override;
    // Its customer still lies there and nobody works it: the step the station
    // shows when a customer arrives with nobody there takes the panel's place,
    // so the hint says to call the heroine back.
    void OnPanelClosed(Station* station) override;
    void OnPanelOpened(StationMinigameActivity& panel) override;

    // ---- TutorialLevelView
    std::vector<Station*> GetStations() const override;

    TutorialManager& GetManager() { return mManager; }

    // Makes every level's tutorial a SpaLevelTutorial (done at start-up).
    static void Register();

private:
    BaseLevel& mLevel;
    TutorialManager mManager{kPopupOffsetX, kPopupY};
};

}  // namespace QVR::Tovereld2
