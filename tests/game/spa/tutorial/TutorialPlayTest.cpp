// The two tutorial days as a newcomer meets them, headless with the shipped
// assets: the player reads each hint and does what its words ask, and
// nothing else: drags the customer to the station they name, clicks the
// station they name, clicks the mole until it stops, plays the heroine's
// panel, or waits. The first and the second city's tutorial each reach their
// end that way, without the skip button. The words of every step of both
// tables are read the same way: each names something to do that brings the
// event that ends the step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "game/core/activities/ActivityManager.h"
#include "game/core/object/BaseGame.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/customers/CustomerStates.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/props/Treatment.h"
#include "game/spa/stations/BodyWrapMinigame.h"
#include "game/spa/stations/MassageTableMinigame.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationMinigameActivity.h"
#include "game/spa/stations/StationMinigameBar.h"
#include "game/spa/stations/StoneMassageBar.h"
#include "game/spa/stations/StoneMassageMinigame.h"
#include "game/spa/stations/StoneMassagePot.h"
#include "game/spa/tutorial/SpaLevelTutorial.h"
#include "game/spa/tutorial/TutorialManager.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TSprite.h"
#include "gui/TText.h"
#include "gui/TModalWindow.h"
#include "support/HeadlessGame.h"
#include "support/ScriptedPlayer.h"  // with the floor player

using headless::FloorHand;
using headless::FloorPlayer;
using headless::ScriptedPlayer;
using QVR::Tovereld2::BaseLevel;
using QVR::Tovereld2::Customer;
using QVR::Tovereld2::Station;
using QVR::Tovereld2::TutorialManager;

namespace {

// The minigames' own steps, which every table ends with, start here.
constexpr int kFirstMinigameEvent = 57;

// What a hint's words ask of the player.
struct HintAction {
    enum Kind { kNothing, kDrag, kClick, kCatchMole, kPlayPanel, kWait };
    Kind kind = kNothing;
    // The station kind the customer is dragged to or that is clicked; -1
    // for a drag to where the arrow points.
    int station = -1;
};

// The stations by the names the hints give them.
const std::pair<const char*, int> kStationNames[] = {
    {"blue changing room", Station::kChangingRoomIn}, {"brown changing room", Station::kChangingRoomOut},
    {"massage table", Station::kMassageTable},        {"treatment table", Station::kTreatmentTable},
    {"shower", Station::kShower},                      {"stone massage", Station::kStoneMassage},
    {"cash register", Station::kCashRegister},
};

size_t FindWord(const std::string& text, const std::string& word) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool startsWord = at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]));
        const size_t end = at + word.size();
        const bool endsWord = end == text.size() || !std::isalpha(static_cast<unsigned char>(text[end]));
        if (startsWord && endsWord) return at;
    }
    return std::string::npos;
}

// The first thing the words tell the player to do: its verb, then in its
// sentence what it acts on (a panel named anywhere in the sentence, else the
// station, the mole or the arrow named after the verb).
HintAction ReadHint(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::pair<const char*, HintAction::Kind> verbs[] = {
        {"drag", HintAction::kDrag}, {"drop", HintAction::kDrag}, {"click", HintAction::kClick},
        {"wait", HintAction::kWait}};
    size_t verbAt = std::string::npos;
    HintAction::Kind kind = HintAction::kNothing;
    for (const auto& [verb, verbKind] : verbs) {
        const size_t at = FindWord(text, verb);
        if (at < verbAt) {
            verbAt = at;
            kind = verbKind;
        }
    }
    if (kind == HintAction::kNothing || kind == HintAction::kWait) return {kind, -1};
    const size_t sentenceStart = text.find_last_of(".!?", verbAt);
    const size_t sentenceEnd = text.find_first_of(".!?", verbAt);
    const std::string sentence =
        text.substr(sentenceStart == std::string::npos ? 0 : sentenceStart + 1,
                    sentenceEnd == std::string::npos ? std::string::npos : sentenceEnd - (sentenceStart + 1));
    const std::string object = text.substr(verbAt, sentenceEnd == std::string::npos ? std::string::npos
                                                                                    : sentenceEnd - verbAt);
    if (kind == HintAction::kClick && sentence.find("panel") != std::string::npos) return {HintAction::kPlayPanel, -1};
    size_t nameAt = std::string::npos;
    int station = -1;
    for (const auto& [name, stationKind] : kStationNames) {
        const size_t at = object.find(name);
        if (at < nameAt) {
            nameAt = at;
            station = stationKind;
        }
    }
    if (station >= 0) return {kind, station};
    if (kind == HintAction::kClick && (object.find("mole") != std::string::npos))
        return {HintAction::kCatchMole, -1};
    if (kind == HintAction::kDrag && object.find("arrow") != std::string::npos) return {HintAction::kDrag, -1};
    return {};
}

// The events that doing it reports, as the tutorial's event table credits
// them: a drag picks the customer up (1) and the station it is dropped on
// reports the arrival; a click on a station calls the heroine there, which
// the station reports, and the station's work then ends; a caught mole
// reports the catch; a panel played to its end reports that; waiting lets a
// service, or a tutorial's robe throw, end by itself.
std::set<int> Produces(const HintAction& action) {
    static const std::map<int, int> kArrival = {{1, 3}, {3, 6}, {5, 15}, {6, 26}, {8, 31}, {9, 40}};
    static const std::map<int, std::set<int>> kClicked = {
        {1, {28, 35}}, {3, {10, 11, 12}}, {5, {17, 21}}, {9, {43, 47}}, {11, {27, 33}}};
    switch (action.kind) {
    case HintAction::kDrag: {
        std::set<int> out = {1};
        for (const auto& [kind, arrival] : kArrival)
            if (action.station < 0 || action.station == kind) out.insert(arrival);
        return out;
    }
    case HintAction::kClick: {
        const auto found = kClicked.find(action.station);
        return found == kClicked.end() ? std::set<int>() : found->second;
    }
    case HintAction::kCatchMole: return {34, 53, 54, 55};
    case HintAction::kPlayPanel: return {8, 19, 44};
    case HintAction::kWait: return {12, 21, 47, 50};
    default: return {};
    }
}

// A player who acts only on the hint on screen, once a hint has been read
// (a second), and tries again now and then when nothing came of it.
class HintFollower {
public:
    void Act(FloorHand& hand, QVR::Core::BaseGame& game, BaseLevel& level, int frame) {
        mFrame = frame;
        auto* tutorial = dynamic_cast<QVR::Tovereld2::SpaLevelTutorial*>(level.GetTutorial());
        if (!tutorial) return;
        // A station's panel says on itself what to click.
        if (PlayPanel(hand, game)) return;
        const QVR::Tovereld2::TutorialStep* step = tutorial->GetManager().GetCurrentStep();
        if (step != mStep) {
            mStep = step;
            mStepSince = frame;
        }
        if (!step || frame - mStepSince < kReadingFrames) return;
        const HintAction action = ReadHint(step->text.CStr());
        switch (action.kind) {
        case HintAction::kDrag: DragCustomer(hand, level, action.station); break;
        case HintAction::kClick: ClickStation(hand, level, action.station); break;
        case HintAction::kCatchMole: CatchMole(hand, level); break;
        default: break;
        }
    }

    // Notes the hint on screen (every frame: some show and go while a drag
    // or a panel is under way).
    void Note(BaseLevel& level) {
        auto* tutorial = dynamic_cast<QVR::Tovereld2::SpaLevelTutorial*>(level.GetTutorial());
        const QVR::Tovereld2::TutorialStep* step = tutorial ? tutorial->GetManager().GetCurrentStep() : nullptr;
        if (step && step != mNoted) mShown.emplace_back(step->showEvent, step->text.CStr());
        mNoted = step;
    }
    bool Showed(int event) const {
        return std::any_of(mShown.begin(), mShown.end(), [event](const auto& s) { return s.first == event; });
    }
    std::string Describe() const {
        std::string out;
        for (const auto& [event, text] : mShown) out += std::to_string(event) + ": " + text + "\n";
        return out;
    }

private:
    static constexpr int kReadingFrames = 60;
    static constexpr int kRetryFrames = 45;

    bool Due(const void* what, int frames) {
        int& next = mNext[what];
        if (mFrame < next) return false;
        next = mFrame + frames;
        return true;
    }

    void DragCustomer(FloorHand& hand, BaseLevel& level, int kind) {
        for (Customer* c : level.GetRegistry().GetCustomers()) {
            if (!c || !c->IsDraggable() ||
                !c->GetStateMachine().IsInState(*QVR::Tovereld2::StateCustomerWaiting::Instance()))
                continue;
            const int wanted = kind >= 0 ? kind : c->GetWishedKind();
            for (Station* s : level.GetRegistry().GetStations()) {
                if (!s || s->GetKind() != wanted || !s->IsFree()) continue;
                if (Due(c, kRetryFrames))
                    hand.Drag(FloorPlayer::Centre(FloorPlayer::FigureBounds(*c)),
                              FloorPlayer::Centre(FloorPlayer::StationBounds(*s)), nullptr);
                return;
            }
        }
    }

    // Where the player clicks a station: its middle; the register's free end
    // beside the paying customer, who stands before its middle.
    static TPoint ClickPoint(Station& s) {
        const TRect bounds = FloorPlayer::StationBounds(s);
        if (s.GetKind() != Station::kCashRegister) return FloorPlayer::Centre(bounds);
        return TPoint{bounds.right - 16, (bounds.top + bounds.bottom) / 2};
    }

    void ClickStation(FloorHand& hand, BaseLevel& level, int kind) {
        Station* target = nullptr;
        for (Station* s : level.GetRegistry().GetStations())
            if (s && s->GetKind() == kind && (!target || (!target->GetCustomer() && s->GetCustomer()))) target = s;
        if (target && Due(target, kRetryFrames)) hand.Click(ClickPoint(*target));
    }

    void CatchMole(FloorHand& hand, BaseLevel& level) {
        for (Customer* c : level.GetRegistry().GetCustomers()) {
            if (!c || !c->IsActingMole()) continue;
            if (Due(c, 10)) hand.Click(FloorPlayer::Centre(FloorPlayer::FigureBounds(*c)));
            return;
        }
    }

    // The panel's gauge on what the hint names: the gold hand, the wished
    // jar, the wished stones.
    static bool OnTarget(QVR::Tovereld2::StationMinigameActivity& panel) {
        Customer* customer = panel.GetCustomer();
        if (auto* massage = dynamic_cast<QVR::Tovereld2::MassageTableMinigame*>(&panel)) {
            if (!massage->GetBar()) return true;
            const auto mark = massage->GetMarks().find(massage->GetBar()->GetGaugeSlot());
            return mark != massage->GetMarks().end() && mark->second;
        }
        if (auto* wrap = dynamic_cast<QVR::Tovereld2::BodyWrapMinigame*>(&panel)) {
            if (!wrap->GetBar() || !customer) return true;
            const auto jar = wrap->GetOptions().find(wrap->GetBar()->GetGaugeSlot());
            return jar != wrap->GetOptions().end() &&
                   static_cast<int>(jar->second->GetType()) == customer->GetWishedTreatment();
        }
        if (auto* stones = dynamic_cast<QVR::Tovereld2::StoneMassageMinigame*>(&panel)) {
            if (!stones->GetBar() || !customer) return true;
            const QVR::Tovereld2::StoneMassagePot* pot = stones->PotForSlot(stones->GetBar()->GetGaugeSlot(), nullptr);
            return pot && pot->GetType() == customer->GetStonePreference();
        }
        return true;
    }

    bool PlayPanel(FloorHand& hand, QVR::Core::BaseGame& game) {
        auto* panel = QVR::Core::GameCast<QVR::Tovereld2::StationMinigameActivity>(
            game.GetActivityManager().GetOverlayActivity());
        if (!panel) {
            mPanelSince = -1;
            return false;
        }
        if (mPanelSince < 0) mPanelSince = mFrame;
        QVR::Core::Entity* background = panel->GetBackground();
        // Read first; a gauge that never reaches the target is pressed all the same.
        if (mFrame - mPanelSince < kReadingFrames || !background) return true;
        if (!OnTarget(*panel) && mFrame - mPanelSince < 20 * kReadingFrames) return true;
        hand.Click(FloorPlayer::Centre(background->GetBounds(background->GetParentWorldTransform())));
        mPanelSince = mFrame;
        return true;
    }

    int mFrame = 0;
    const QVR::Tovereld2::TutorialStep* mStep = nullptr;
    const QVR::Tovereld2::TutorialStep* mNoted = nullptr;
    int mStepSince = 0;
    int mPanelSince = -1;
    std::map<const void*, int> mNext;
    std::vector<std::pair<int, std::string>> mShown;
};

class TutorialPlayTest : public headless::HeadlessGame {
protected:
    // The city's first day from its launch until its tutorial runs, the
    // story and the shop before it closed as a reader closes them.
    QVR::Tovereld2::SpaLevelTutorial* StartTutorial(const char* key, ScriptedPlayer& player) {
        if (!StartSublevel(key, 0)) return nullptr;
        if (!player.PlayUntil([&] { return Level() && Level()->IsTutorialRunning(); }, 1200)) return nullptr;
        return dynamic_cast<QVR::Tovereld2::SpaLevelTutorial*>(Level()->GetTutorial());
    }

    // The harness runs no sprite animations (the platform's tasks do): a
    // tutorial's robe throw, which the player only watches, is ended once it
    // has played its length (8 times two frames of 250 ms; its asset ends
    // it, see CustomerAssetsTest).
    void PlayWatchedThrows() {
        constexpr int kThrowFrames = 8 * 2 * 250 / static_cast<int>(kFrameMs);
        for (Customer* c : Level()->GetRegistry().GetCustomers()) {
            const bool throwing =
                c->GetStateMachine().IsInState(*QVR::Tovereld2::StateCustomerThrowingRobes::Instance()) &&
                c->IsMoleActionStarted() && std::string(c->GetBodyAnimation().CStr()) == "Throwing_Robes_Tutorial";
            if (!throwing) {
                mThrowSince.erase(c);
                continue;
            }
            const int since = mThrowSince.emplace(c, frames).first->second;
            if (frames - since >= kThrowFrames) c->GetBody()->Die();
        }
    }

    std::string DescribeCustomers() {
        std::string out;
        if (!Level()) return out;
        for (Customer* c : Level()->GetRegistry().GetCustomers()) {
            auto* state = c->GetStateMachine().GetCurrentState();
            out += std::string(c->GetClassName()) + (c->IsMole() ? " (a mole)" : "") + " wishes " +
                   std::to_string(c->GetWishedKind()) + " at station " + std::to_string(c->GetStationKind()) +
                   " in " + (state ? typeid(*state).name() : "no state") + ", playing " +
                   c->GetBodyAnimation().CStr() + "\n";
        }
        return out;
    }

    // The text of the named window over the game, when it shows one.
    void NoteText(const char* name, std::string* text) {
        TWindow* window = wm->GetTopModal() ? wm->GetTopModal()->FindChild(name, -1) : nullptr;
        if (window && window->IsKindOf(&TText::kClass)) *text = static_cast<TText*>(window)->GetLabel().CStr();
    }

    // While the jar hint shows over the treatment table's open panel: counts
    // the frame, and notes an arrow count other than one or an arrow that
    // does not lie on its side beside the panel's left edge, at its height,
    // pointing at it (the panel has no room above it).
    void NoteJarArrows(BaseLevel& level, int* frames, std::string* off) {
        auto* tutorial = dynamic_cast<QVR::Tovereld2::SpaLevelTutorial*>(level.GetTutorial());
        const QVR::Tovereld2::TutorialStep* step = tutorial ? tutorial->GetManager().GetCurrentStep() : nullptr;
        auto* panel =
            QVR::Core::GameCast<QVR::Tovereld2::BodyWrapMinigame>(game->GetActivityManager().GetOverlayActivity());
        if (!step || step->showEvent != 18 || !panel || !panel->GetBackground()) return;
        ++*frames;
        // As far as the arrow bobs, and a little gap.
        constexpr int kBeside = 24;
        QVR::Core::Entity* background = panel->GetBackground();
        const TRect box = background->GetBounds(background->GetParentWorldTransform());
        const auto& arrows = tutorial->GetManager().GetArrows();
        if (arrows.size() != 1) *off = std::to_string(arrows.size()) + " arrows";
        for (const auto& arrow : arrows) {
            const TRect a = arrow->GetSprite()->GetBounds(TDrawParams(), -1);
            const int middle = (a.top + a.bottom) / 2;
            if (a.Width() <= a.Height() || a.right > box.left || a.right < box.left - kBeside || middle < box.top ||
                middle > box.bottom)
                *off = "an arrow at " + std::to_string(a.left) + ", " + std::to_string(a.top) + " - " +
                       std::to_string(a.right) + ", " + std::to_string(a.bottom) + " beside a panel from " +
                       std::to_string(box.left) + ", " + std::to_string(box.top);
        }
    }

    std::map<const Customer*, int> mThrowSince;
};

// The two cities whose first day opens with a tutorial.
const char* const kTutorialCities[] = {"demo_spa", "demo_spa2"};

TEST_F(TutorialPlayTest, EveryStepOfBothTutorialsSaysWhatToDoToEndIt) {
    for (const char* city : kTutorialCities) {
        SCOPED_TRACE(city);
        ScriptedPlayer player(*this, ScriptedPlayer::Style::kPrompt);
        QVR::Tovereld2::SpaLevelTutorial* tutorial = StartTutorial(city, player);
        ASSERT_NE(tutorial, nullptr) << log.Text();
        int spaSteps = 0;
        for (const auto& step : tutorial->GetManager().GetSteps()) {
            if (step->showEvent >= kFirstMinigameEvent) continue;
            ++spaSteps;
            const std::string text = step->text.CStr();
            const HintAction action = ReadHint(text);
            EXPECT_NE(action.kind, HintAction::kNothing) << "no action in: " << text;
            EXPECT_EQ(Produces(action).count(step->doneEvent), 1u)
                << "step " << step->showEvent << " ends at " << step->doneEvent << ", which \"" << text
                << "\" does not bring";
        }
        EXPECT_GE(spaSteps, 10);
    }
}

TEST_F(TutorialPlayTest, EachTutorialDayEndsByDoingWhatItsHintsSay) {
    struct Day {
        const char* city;
        std::vector<int> hints;  // show events that must come
        bool jars;               // the treatment table's panel opens under the jar hint
        const char* teaches;     // named by the words that open and close the tutorial
    };
    const Day days[] = {
        {"demo_spa", {0, 2, 4, 5, 9, 7, 18, 29, 30, 32}, true, ""},
        // The mole throws the robes, then waits at the register to be caught.
        {"demo_spa2", {0, 2, 48, 29, 30, 32, 34}, false, "mole"},
    };
    std::set<std::string> opening, closing;
    for (const Day& day : days) {
        SCOPED_TRACE(day.city);
        ScriptedPlayer player(*this, ScriptedPlayer::Style::kPrompt);
        HintFollower follower;
        player.SetFloorPolicy([&follower](FloorHand& hand, QVR::Core::BaseGame& game, BaseLevel& level, int frame) {
            follower.Act(hand, game, level, frame);
        });
        ASSERT_NE(StartTutorial(day.city, player), nullptr) << log.Text();
        BaseLevel* level = Level();
        int jarFrames = 0;
        std::string jarArrowsOff, opened, closed;
        // Three minutes of play at most; the player waited 70 s.
        const bool ended = player.PlayUntil(
            [&] {
                if (!level->IsTutorialRunning()) return true;
                follower.Note(*level);
                NoteJarArrows(*level, &jarFrames, &jarArrowsOff);
                NoteText("txtTutorialDesc", &opened);
                NoteText("txtTutorialComplete", &closed);
                PlayWatchedThrows();
                return false;
            },
            11000);
        ASSERT_TRUE(ended) << "hints shown:\n" << follower.Describe() << DescribeCustomers();
        const std::vector<std::string>& pressed = player.Pressed();
        EXPECT_NE(std::find(pressed.begin(), pressed.end(), "btnTutorialDone"), pressed.end())
            << "the tutorial-complete window came: the tutorial ended, not skipped";
        for (int event : day.hints) EXPECT_TRUE(follower.Showed(event)) << event << "\n" << follower.Describe();
        // Each tutorial opens and closes with words of its own about what it
        // teaches (the second city's player has run a spa for days).
        ASSERT_FALSE(opened.empty() || closed.empty());
        EXPECT_NE(opened.find(day.teaches), std::string::npos) << opened;
        EXPECT_NE(closed.find(day.teaches), std::string::npos) << closed;
        EXPECT_TRUE(opening.insert(opened).second) << opened;
        EXPECT_TRUE(closing.insert(closed).second) << closed;
        // The jar hint points at the panel it speaks of, not at the bin.
        EXPECT_EQ(jarFrames > 0, day.jars);
        EXPECT_EQ(jarArrowsOff, "");
        // What the practice customer did (paid; in the second city, acted as
        // a mole and was caught) is none of the day's: its results start
        // from nothing.
        EXPECT_FLOAT_EQ(level->GetMoney(), 0.0f);
        EXPECT_EQ(level->GetCustomersServed(), 0);
        EXPECT_EQ(level->GetCustomerCount(), 0);
        EXPECT_EQ(level->GetAngryCustomers(), 0);
        EXPECT_EQ(level->GetMolesCaught(), 0);
        EXPECT_EQ(level->GetMoleActions(), 0);
    }
}

}  // namespace
