#include "game/core/screens/GameWindowTypes.h"

#include <cstring>

#include "game/core/object/SoundGroups.h"
#include "game/core/widgets/QvrBitmap.h"
#include "game/core/widgets/QvrButton.h"
#include "game/core/widgets/QvrText.h"
#include "game/core/widgets/TCustomTextEdit.h"
#include "gui/TSlider.h"
#include "gui/TWindowManager.h"

namespace QVR::Core {

namespace {

// Each entry gets its class as the class joins the game; until then the
// name creates nothing new (an engine type of the same name stays bound).
// Constant-initialised, so classes may bind from any static initialiser.
GameWindowType kTypes[] = {
    {"WndMainMenu", nullptr},
    {"WndInstructions", nullptr},
    {"WndOptions", nullptr},
    {"WndHighScores", nullptr},
    {"WndCredits", nullptr},
    {"WndLoading", nullptr},
    {"WndChangePlayer", nullptr},
    {"WndTutorialPopUp", nullptr},
    {"WndTutorialButton", nullptr},
    {"MixerTutorialButtonWindow", nullptr},
    {"WndReminder", nullptr},
    {"ComicWindow", nullptr},
    {"QvrButton", &QvrButton::kClass},
    {"QvrBitmap", &QvrBitmap::kClass},
    {"QvrText", &QvrText::kClass},
    {"TextEdit", &TCustomTextEdit::kClass},  // the game's own text edit replaces the engine's
    {"Slider", &TSlider::kClass},
    {"WndGame", nullptr},
    {"WndLevelSelectorX", nullptr},
    {"WndMessage", nullptr},
    {"WndLevelStats", nullptr},
    {"WndUpgradeActivity", nullptr},
    {"WndPurchaseItem", nullptr},
    {"WndPurchaseVariationItem", nullptr},
    {"WndPurchaseItemDepends", nullptr},
    {"WndPurchaseConfirm", nullptr},
    {"WndStoryActivity", nullptr},
    {"WndSandalwoodStats", nullptr},
    {"WndMixerStats", nullptr},
    {"WndMeditationStats", nullptr},
    {"WndDeliveryTruckStats", nullptr},
    {"WndBalloonStats", nullptr},
    {"WndTreatmentFactoryStats", nullptr},
    {"WndBlinkingText", nullptr},
    {"WndQvr", nullptr},
    {"WndTransition", nullptr},
    {"WndUserName", nullptr},
    {"WndStationMinigame", nullptr},
};

}  // namespace

std::span<const GameWindowType> GetGameWindowTypes() { return kTypes; }

bool SetGameWindowClass(const char* name, TWindowClassId windowClass) {
    for (GameWindowType& type : kTypes) {
        if (std::strcmp(type.name, name) == 0) {
            type.windowClass = windowClass;
            return true;
        }
    }
    return false;
}

void RegisterWindowTypes(std::span<const GameWindowType> types, const WindowTypeRegistrar& registrar) {
    for (const GameWindowType& type : types)
        if (type.windowClass) registrar(type.name, type.windowClass);
}

void RegisterGameWindowTypes(TWindowManager& manager) {
    RegisterWindowTypes(GetGameWindowTypes(),
                        [&manager](const TString& name, TWindowClassId id) { manager.RegisterWindowType(name, id); });
    // The engine's buttons the screens are built of click at the Sound volume.
    manager.SetButtonSoundGroup(SoundGroups::Effects());
}

}  // namespace QVR::Core
