#include "game/spa/tutorial/TutorialManager.h"

#include <iterator>

#include "base/DebugLog.h"
#include "fs/TStringTable.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/activities/BaseActivity.h"
#include "game/core/entities/Entity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/object/SoundGroups.h"
#include "game/core/widgets/QvrBitmap.h"
#include "game/core/widgets/QvrButton.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/windows/FindQvrBitmap.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TModalWindow.h"
#include "gui/TText.h"
#include "gui/TWindowManager.h"
#include "gui/WidgetServices.h"
#include "sound/TSound.h"

namespace QVR::Tovereld2 {

namespace {

struct StepRow {
    int32_t show;
    int32_t done;
    const char* label;
};

// Labels with "%d" take the sublevel index.
constexpr StepRow kLevel0Steps[] = {
    {0, 1, "reminder_tutorial_%d_1"},    {2, 3, "reminder_tutorial_%d_1"},    {4, 1, "reminder_tutorial_%d_3"},
    {5, 6, "reminder_tutorial_%d_3"},    {9, 10, "reminder_tutorial_%d_5"},   {13, 1, "reminder_tutorial_%d_7"},
    {14, 15, "reminder_tutorial_%d_7"},  {7, 8, "reminder_tutorial_%d_8"},    {16, 17, "reminder_tutorial_%d_9"},
    {18, 19, "reminder_tutorial_%d_10"}, {38, 1, "reminder_tutorial_%d_20"},  {39, 40, "reminder_tutorial_%d_20"},
    {41, 43, "reminder_tutorial_%d_22"}, {42, 44, "reminder_tutorial_%d_23"}, {45, 47, "reminder_tutorial_%d_24"},
    {46, 47, "reminder_tutorial_%d_25"}, {24, 1, "reminder_tutorial_%d_14"},  {25, 26, "reminder_tutorial_%d_14"},
    {27, 28, "reminder_tutorial_%d_16"}, {29, 1, "reminder_tutorial_%d_17"},  {30, 31, "reminder_tutorial_%d_18"},
    {32, 33, "reminder_tutorial_%d_19"}, {85, 1, "reminder_tutorial_%d_30"},
};

constexpr StepRow kLevel1Steps[] = {
    {0, 1, "reminder_tutorial_1_%d_1"},   {2, 3, "reminder_tutorial_1_%d_1"},   {48, 50, "reminder_tutorial_1_%d_26"},
    {49, 54, "reminder_tutorial_1_%d_27"}, {53, 21, "reminder_tutorial_1_%d_28"}, {34, 33, "reminder_tutorial_1_%d_29"},
    {29, 1, "reminder_tutorial_1_%d_17"}, {30, 31, "reminder_tutorial_1_%d_18"}, {32, 55, "reminder_tutorial_1_%d_19"},
    {27, 28, "reminder_tutorial_1_%d_16"}, {85, 1, "reminder_tutorial_1_%d_30"},
};

// The mixer's 86 (a wrong slot) and 87 (a black mix) say why the spoonful
// is gone, at once, until the next one is taken (58): the reminders that
// say it outside the tutorial wait for a third time.
constexpr StepRow kMinigameSteps[] = {
    {57, 58, "reminder_mixer_1"},    {59, 60, "reminder_mixer_2"},    {61, 62, "reminder_mixer_4"},
    {63, 62, "reminder_mixer_7"},    {86, 58, "reminder_mixer_6"},    {87, 58, "reminder_mixer_5"},
    {64, 65, "reminder_factory_1"},  {66, 68, "reminder_factory_2"},
    {69, 73, "reminder_factory_2"},  {67, 73, "reminder_factory_3"},  {71, 74, "reminder_factory_4"},
    {75, 76, "reminder_delivery_1"}, {77, 78, "reminder_delivery_2"}, {79, 80, "reminder_delivery_2"},
    {81, 82, "reminder_delivery_3"}, {83, 84, "reminder_delivery_4"},
};

struct FixedArrows {
    int32_t event;
    std::vector<TVec2> points;
};

const std::vector<FixedArrows>& FixedArrowTable() {
    static const std::vector<FixedArrows> table = {
        {57, {{220, 580}}},
        {86, {{220, 580}}},
        {87, {{220, 580}}},
        {59, {{576, 580}, {476, 580}, {676, 580}}},
        {61, {{370, 450}, {120, 300}, {610, 300}}},
        {66, {{704, 240}, {59, 483}}},
        {67, {{450, 240}, {59, 559}}},
        {69, {{704, 240}}},
        {71, {{450, 240}}},
    };
    return table;
}

// The station kind whose free stations get arrows after a customer of that
// wish is picked up; 0 for other events. The dressing step points at the
// room that dresses as well as at the customer: the room she undressed in
// looks like the way.
int FreeStationKindFor(int event) {
    switch (event) {
    case 2: return 1;
    case 5: return 3;
    case 14: return 5;
    case 25: return 6;
    case 29: case 30: return 8;
    case 39: return 9;
    default: return 0;
    }
}

// The paying customer stands before the register's middle and hides it:
// its arrow points at the free end beside her, tip at half its height (the
// picture is 32 wide).
constexpr int kRegisterArrowInset = 16;

TVec3 RegisterArrowPoint(Station& cashRegister) {
    TSprite* sprite = cashRegister.GetSpritePtr();
    const TRect bounds = sprite ? sprite->GetBounds(cashRegister.GetParentWorldTransform(), 0) : TRect();
    if (bounds.Width() <= 0 || bounds.Height() <= 0) return cashRegister.GetPosition();
    return TVec3(static_cast<float>(bounds.right - kRegisterArrowInset),
                 static_cast<float>((bounds.top + bounds.bottom) / 2 + Core::TutorialArrows::kTipLift), 0);
}

// A customer stealing money was caught; then, the payment is due.
constexpr int kThiefCaughtEvent = 55;
// The treatment table is ready for a jar: its step speaks of the jars on the
// panel that opens next, and points there once it is open.
constexpr int kJarsOnPanelEvent = 18;
constexpr int kPayAfterCatchEvent = 34;

// The entity that reported an event as a cash register, or null.
Station* AsCashRegister(Core::Entity* entity) {
    Station* station = Core::GameCast<Station>(entity);
    return station && station->GetKind() == Station::kCashRegister ? station : nullptr;
}

// The customer at the register that reported an event, or null.
Core::Entity* RegisterCustomer(Core::Entity* entity) {
    Station* cashRegister = AsCashRegister(entity);
    StationCustomer* customer = cashRegister ? cashRegister->GetCustomer() : nullptr;
    return customer ? customer->GetEntity() : nullptr;
}

// 85: the entity is the changing room the customer dropped on the other one
// can go to.
bool PointsAtEntity(int event) {
    switch (event) {
    case 0: case 4: case 9: case 13: case 16: case 24: case 29: case 38: case 85: return true;
    default: return false;
    }
}

// The current activity's level and sublevel index; false without a record.
bool CurrentRecord(int* level, int* sublevel) {
    Core::BaseGame* game = Core::BaseGame::Instance();
    if (!game) return false;
    Core::BaseActivity* activity = game->GetCurrentActivity();
    return activity && game->GetActivityManager().GetActivityInfo(activity, nullptr, level, sublevel);
}

TWindow* WindowTreeRoot() {
    TWindowManager* wm = GetWindowManager();
    return wm ? wm->GetScreen() : nullptr;
}

void AppendSteps(std::vector<std::unique_ptr<TutorialStep>>& steps, const StepRow* begin, const StepRow* end,
                 int sublevel, bool format) {
    const TStringTable* strings = WidgetStringTable();
    for (const StepRow* row = begin; row != end; ++row) {
        const TString label = format ? TString::Format(row->label, sublevel) : TString(row->label);
        auto step = std::make_unique<TutorialStep>();
        step->text = strings ? strings->GetString(label) : label;
        step->showEvent = row->show;
        step->doneEvent = row->done;
        steps.push_back(std::move(step));
    }
}

Core::TutorialGuide* MakeTutorial(int popupX, int popupY) { return new TutorialManager(popupX, popupY); }

// Minigames make their tutorial through the framework's registered creator.
[[maybe_unused]] const bool gRegistered = (Core::TutorialGuide::SetCreator(&MakeTutorial), true);

}  // namespace

TutorialManager::TutorialManager(int popupOffsetX, int popupY) : mPopupOffsetX(popupOffsetX), mPopupY(popupY) {
    BuildSteps();
    FindPopup();
    if (mPopup) mPopup->SetFlags(mPopup->GetFlags() & ~TWindow::kVisible);
    int level = 0, sublevel = 0;
    if (CurrentRecord(&level, &sublevel) &&
        ((level == 0 && (sublevel == 1 || sublevel == 3)) || (level == 1 && sublevel == 0)))
        mChangingRoomSetUp = true;
    mAttentionSound = TSound::Get(kAttentionSound, true, Core::SoundGroups::Effects());
}

TutorialManager::~TutorialManager() = default;

void TutorialManager::BuildSteps() {
    int level = -1, sublevel = 0;
    if (!CurrentRecord(&level, &sublevel)) level = -1;
    if (level == 0) AppendSteps(mSteps, std::begin(kLevel0Steps), std::end(kLevel0Steps), sublevel, true);
    if (level == 1) AppendSteps(mSteps, std::begin(kLevel1Steps), std::end(kLevel1Steps), sublevel, true);
    AppendSteps(mSteps, std::begin(kMinigameSteps), std::end(kMinigameSteps), sublevel, false);
}

void TutorialManager::FindPopup() {
    TWindowManager* wm = GetWindowManager();
    TModalWindow* top = wm ? wm->GetTopModal() : nullptr;
    if (top) {
        wm->RunScriptFile(top, kPopupScript);
        mPopup = top->FindChild(kPopupName, -1);
    }
    if (!mPopup && !mMissingPopupLogged) {
        DebugLog("TutorialManager: \"%s\" made no window \"%s\"; the tutorial runs without pop-ups", kPopupScript,
                 kPopupName);
        mMissingPopupLogged = true;
    }
}

void TutorialManager::HidePopup() {
    if (mPopup) mPopup->SetFlags(mPopup->GetFlags() & ~TWindow::kVisible);
}

void TutorialManager::HideStep() {
    HidePopup();
    mCurrentStep = nullptr;
    RemoveArrows();
}

void TutorialManager::OnEvent(int event, Core::Entity* entity) {
    if (event == 37) {
        HideStep();
        return;
    }
    if (event == 27 && mChangingRoomSetUp) return;
    if (event == 36) {
        mCustomerLeft = true;
        return;
    }
    if (event == 35) {
        mChangingRoomSetUp = true;
        return;
    }
    if (mSteps.empty()) return;
    if (mCurrentStep) {
        if (event == mCurrentStep->doneEvent) HideStep();
        return;
    }
    RemoveArrows();
    const TutorialStep* step = nullptr;
    for (const auto& candidate : mSteps) {
        if (candidate->showEvent == event) {
            step = candidate.get();
            break;
        }
    }
    if (!step) return;
    // A hint that catching the thief at the register ends points at the
    // thief, not at the register that refuses clicks until then.
    Core::Entity* thief = step->doneEvent == kThiefCaughtEvent ? RegisterCustomer(entity) : nullptr;
    if (thief)
        AddArrow(thief->GetPosition());
    else
        AddArrowsForEvent(event, entity);
    ShowPopup(*step);
    if (step->text.Compare(mLastText) != 0) {
        TWindow* root = WindowTreeRoot();
        if (Core::QvrButton* button = Core::QvrButton::Cast(root ? root->FindChild(kFinishButton, -1) : nullptr)) {
            if (mAttentionSound) mAttentionSound->Play(false);
            button->Pulse();
        }
        mLastText = step->text;
    }
    mCurrentStep = step;
}

void TutorialManager::PointAtPanel(const TVec3& point) {
    if (mCurrentStep && mCurrentStep->showEvent == kJarsOnPanelEvent && mArrows.IsEmpty())
        mArrows.Add(point, Core::TutorialArrows::Pointing::kRight);
}

void TutorialManager::ShowPopup(const TutorialStep& step) {
    if (!mPopup) FindPopup();
    if (!mPopup) return;
    mPopup->SetPosition(1024 - mPopupOffsetX - mPopup->Width(), mPopupY);
    TWindow* text = mPopup->FindChild(kTextName, -1);
    if (text && text->IsKindOf(&TText::kClass)) static_cast<TText*>(text)->SetLabel(step.text);
    if (Core::QvrBitmap* icon = Core::FindQvrBitmap(kIconName, WindowTreeRoot())) {
        int level = 0, sublevel = -1;
        if (CurrentRecord(&level, &sublevel) && sublevel == 1)
            icon->SetTexture(TTexture::Get(kLeafIcon, 0));
        else
            icon->SetFlags(icon->GetFlags() & ~TWindow::kVisible);
    }
    mPopup->SetFlags(mPopup->GetFlags() | TWindow::kVisible);
}

void TutorialManager::AddArrowsForEvent(int event, Core::Entity* entity) {
    const std::vector<Station*> stations = mLevel ? mLevel->GetStations() : std::vector<Station*>();
    if (PointsAtEntity(event) && entity) AddArrow(entity->GetPosition());
    if (const int kind = FreeStationKindFor(event)) {
        for (Station* station : stations)
            if (station && station->GetKind() == kind && station->IsFree()) AddArrow(station->GetPosition());
    } else if (event == 27) {
        for (Station* station : stations) {
            if (station && station->GetKind() == 1 && !station->IsFree()) {
                AddArrow(station->GetPosition());
                break;
            }
        }
    } else if (event == 32 || event == kPayAfterCatchEvent) {
        // The register that reported it, else the level's first (the caught
        // thief's payment comes with no entity).
        Station* cashRegister = AsCashRegister(entity);
        for (auto it = stations.begin(); !cashRegister && it != stations.end(); ++it)
            if (*it && (*it)->GetKind() == Station::kCashRegister) cashRegister = *it;
        if (cashRegister) AddArrow(RegisterArrowPoint(*cashRegister));
    }
    AddFixedArrows(event);
}

void TutorialManager::AddFixedArrows(int event) {
    for (const FixedArrows& row : FixedArrowTable())
        if (row.event == event)
            for (const TVec2& point : row.points) AddArrow(TVec3(point.x, point.y, 0));
}

void TutorialManager::AddArrow(const TVec3& position) { mArrows.Add(position); }

void TutorialManager::RemoveArrows() { mArrows.Clear(); }

void TutorialManager::UpdateAnimators() { mArrows.Update(); }

void TutorialManager::Draw() { mArrows.Draw(); }

void TutorialManager::Finish(bool closePopup) {
    mSteps.clear();
    mCurrentStep = nullptr;
    if (closePopup && mPopup) {
        Core::DestroyWindowLater(mPopup);
        mPopup = nullptr;
    }
    RemoveArrows();
}

}  // namespace QVR::Tovereld2
