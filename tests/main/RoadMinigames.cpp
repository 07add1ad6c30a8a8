// The road's minigames: the testers' cheat opens them on the selector, then
// each is started from its button, played a little with real input, and
// left from its statistics window; after the second start the record must
// keep the stocks and best scores those windows showed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "RoadDriver.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/activities/BaseMiniGame.h"
#include "game/core/widgets/QvrText.h"
#include "game/minigames/balloon/Balloon.h"
#include "game/minigames/balloon/BalloonMiniGame.h"
#include "game/minigames/balloon/Item.h"
#include "game/minigames/balloon/ItemField.h"
#include "game/minigames/deliverytruck/ArrowPanel.h"
#include "game/minigames/deliverytruck/Block.h"
#include "game/minigames/deliverytruck/City.h"
#include "game/minigames/deliverytruck/DeliveryTruckMiniGame.h"
#include "game/minigames/deliverytruck/DirectionArrow.h"
#include "game/minigames/meditation/MeditationMiniGame.h"
#include "game/minigames/meditation/StressingThought.h"
#include "game/minigames/meditation/ThoughtManager.h"
#include "game/minigames/mixerminigame/Ingredient.h"
#include "game/minigames/mixerminigame/IngredientDispenser.h"
#include "game/minigames/mixerminigame/Mixer.h"
#include "game/minigames/mixerminigame/MixingWheel.h"
#include "game/minigames/mixerminigame/Slot.h"
#include "game/minigames/sandalwood/Mentor.h"
#include "game/minigames/sandalwood/Sandalwood.h"
#include "game/minigames/sandalwood/TreeProduct.h"
#include "game/minigames/spatreatmentfactory/TreatmentFactoryMiniGame.h"

namespace road {

namespace {

using QVR::Core::BaseMiniGame;
using QVR::Tovereld2::GameUserData;

// The fraction is cut off and z is dropped. The result stays in the 1024 by 768 space that
// ScriptedInput scales to the real window size when it places the pointer or a button event.
TPoint At(const TVec3& p) { return TPoint(static_cast<int>(p.x), static_cast<int>(p.y)); }

// ---- a little play, every few frames while the round runs

void PlayBalloon(RoadDriver& d, BaseMiniGame* game) {
    auto* balloon = dynamic_cast<QVR::SpaBalloon::BalloonMiniGame*>(game);
    // The balloon and its item field are tested on every call, so a round that lacks either one
    // gets no input instead of a crash.
    if (!balloon || !balloon->GetBalloon() || !balloon->GetItemField()) return;
    // Held on the balloon it rises; let go it sinks: towards the next item.
    const TVec3 at = balloon->GetBalloon()->GetPosition();
    const QVR::SpaBalloon::Item* next = nullptr;
    // Of the visible items still to the right of the balloon, the one with the smallest x wins.
    // Items already passed are left out.
    for (const QVR::SpaBalloon::Item* item : balloon->GetItemField()->GetItems())
        if (item->IsSpriteVisible() && item->GetPosition().x > at.x &&
            (!next || item->GetPosition().x < next->GetPosition().x))
            next = item;
    // With no item ahead, the balloon aims for the middle of the 768-high screen.
    const float target = next ? next->GetPosition().y : 384.0f;
    // y grows downwards, so a smaller target lies higher. A drag from a place to itself is a press
    // held for 13 frames (3 + 8 + 2 waits) without travel. The 10 pixels are slack: at y 400 a
    // target of 395 gets no press, one of 380 does.
    if (target < at.y - 10) d.Input().Drag(At(at), At(at));
}

// One click at most is queued per call. The thought's place is read now while the press goes in
// three frames later, so clicks queued for several thoughts at once would work from ever older
// places.
void PlayMeditation(RoadDriver& d, BaseMiniGame* game) {
    auto* meditation = dynamic_cast<QVR::SpaMeditation::MeditationMiniGame*>(game);
    if (!meditation) return;
    // The stressing thoughts are caught by clicking them.
    for (QVR::SpaMeditation::StressingThought* thought : meditation->GetThoughtManager().GetStressing()) {
        // A thought that takes no input is passed over, so the call's one click goes to a thought
        // that can answer it.
        if (!thought->IsInputEnabled()) continue;
        d.Input().Click(At(thought->GetPosition()));
        return;
    }
}

void PlayFactory(RoadDriver& d, BaseMiniGame* game) {
    // The count belongs to the process and not to the round: the two drags are queued once each,
    // one per call, and later calls do nothing. The limit of 2 also keeps the index inside kMoves.
    static int laid = 0;
    if (!dynamic_cast<QVR::SpaTreatmentFactory::TreatmentFactoryMiniGame*>(game) || laid >= 2) return;
    // From the stock tray: a ramp under the first generator, then a belt
    // that carries its ingredients on to the basket.
    static const TPoint kMoves[2][2] = {{{150, 720}, {240, 300}}, {{60, 720}, {320, 460}}};
    d.Input().Drag(kMoves[laid][0], kMoves[laid][1]);
    ++laid;
}

// Laying an arrow takes two calls. The first clicks a block that takes arrows; a later one finds
// the panel open with a target and clicks its arrow. The panel is looked at first, so an open one
// is answered before another block is tried.
void PlayTruck(RoadDriver& d, BaseMiniGame* game) {
    auto* truck = dynamic_cast<QVR::SpaDeliveryTruck::DeliveryTruckMiniGame*>(game);
    if (!truck || !truck->GetCity() || !truck->GetArrowPanel()) return;
    QVR::SpaDeliveryTruck::ArrowPanel* panel = truck->GetArrowPanel();
    if (!panel->IsClosed() && panel->GetTarget()) {
        // The panel is open on a block: the arrow downwards.
        if (QVR::SpaDeliveryTruck::DirectionArrow* down = panel->GetButton(QVR::SpaDeliveryTruck::ArrowPanel::kDown))
            d.Input().Click(At(panel->GetPosition() + down->GetPosition()));
        return;
    }
    // Remembers the city whose block was already clicked, so each city gets one such click. The
    // pointer is only compared and never followed, so it may outlast the city it named.
    static QVR::SpaDeliveryTruck::City* painted = nullptr;
    if (painted == truck->GetCity()) return;
    for (QVR::SpaDeliveryTruck::Block* block : truck->GetCity()->GetBlocks()) {
        if (!block->TakesArrows()) continue;
        painted = truck->GetCity();
        d.Input().Click(At(block->GetPosition()));
        return;
    }
}

void PlayGarden(RoadDriver& d, BaseMiniGame* game) {
    auto* garden = dynamic_cast<QVR::SandalwoodMinigame::Sandalwood*>(game);
    if (!garden || !garden->GetMentor()) return;
    // The gardener follows the pointer: under the lowest product the open
    // row asks for.
    const QVR::SandalwoodMinigame::TreeProduct* wanted = nullptr;
    const QVR::SandalwoodMinigame::Mentor* mentor = garden->GetMentor();
    for (const QVR::SandalwoodMinigame::TreeProduct* p : garden->GetProducts()) {
        // Products below y 610 are passed over. Without this limit the search for the lowest
        // product would settle on one already near the bottom edge.
        if (p->GetPosition().y > 610) continue;
        bool asked = false;
        for (const auto& command : mentor->GetRow()) {
            // A command is matched to the done list by address, not by kind. When a row asks for
            // the same product twice and one is done, the other still counts as asked for.
            bool done = false;
            for (const auto* d2 : mentor->GetDone()) done = done || d2 == command.get();
            asked = asked || (!done && command->kind == p->GetKind() && command->variant == p->GetVariant());
        }
        // The largest y is the lowest product on the screen. For candidates at 200 and 450, the
        // one at 450 is chosen.
        if (asked && (!wanted || p->GetPosition().y > wanted->GetPosition().y)) wanted = p;
    }
    // Only the x comes from the product; the height is fixed at 300, since the click is there to
    // bring the pointer into the product's column.
    if (wanted) d.Input().Click(TPoint(static_cast<int>(wanted->GetPosition().x), 300));
}

void PlayMixer(RoadDriver& d, BaseMiniGame* game) {
    auto* mixer = dynamic_cast<QVR::MixerMinigame::Mixer*>(game);
    if (!mixer || !mixer->GetDispenser()) return;
    QVR::MixerMinigame::Ingredient* spoon = mixer->GetDispenser()->GetCurrentIngredient();
    // A spoon that is missing or takes no input is left for a later call, as a drag would find
    // nothing to pick up.
    if (!spoon || !spoon->IsInputEnabled()) return;
    // The spoon onto a slot that wants its colour as it is.
    for (QVR::MixerMinigame::MixingWheel* wheel : mixer->GetWheels().GetWheels())
        for (QVR::MixerMinigame::Slot* slot : wheel->GetSlots())
            if (!slot->IsFilled() && slot->GetWantedColour() == spoon->GetColour()) {
                // The spoon is gripped a little left of and below its position: at (500, 600) the
                // press goes to (480, 612). The slot gives its world position, which the pointer
                // needs because slots belong to wheels.
                const TVec3 p = spoon->GetPosition();
                d.Input().Drag(TPoint(static_cast<int>(p.x) - 20, static_cast<int>(p.y) + 12),
                               TPoint(static_cast<int>(slot->GetWorldX()), static_cast<int>(slot->GetWorldY())));
                // Leaves both loops after one drag, since the spoon can go to one slot only.
                return;
            }
}

// ---- what each minigame keeps

float KeptBalloon(BaseMiniGame* g) { return dynamic_cast<QVR::SpaBalloon::BalloonMiniGame*>(g)->GetFinalScore(); }
// Like its neighbours, this uses the cast without a test, so it may only be called with a round of
// its own type. AddMinigame ensures that by taking the round from Running, which applies the row's
// type test first.
float KeptTruck(BaseMiniGame* g) {
    return dynamic_cast<QVR::SpaDeliveryTruck::DeliveryTruckMiniGame*>(g)->GetDeliveredCount();
}
float KeptFactory(BaseMiniGame* g) {
    auto* factory = dynamic_cast<QVR::SpaTreatmentFactory::TreatmentFactoryMiniGame*>(g);
    // The score times its factor, but never less than 1: a score of 0 still keeps 1, while 12 with
    // a factor of 1.5 keeps 18.
    return std::max(1.0f, factory->GetScore() * factory->GetScoreFactor());
}
float KeptScore(BaseMiniGame* g) { return g->GetScoreCounter().GetScore(); }

// One row of the table that drives both the play and the checks. The rows are filled by position,
// so the order of the fields matters. RoadDriver counts `every` only on frames where no scripted
// input is pending, so a long drag stretches the real gap between two plays and two plays never
// overlap.
struct Minigame {
    const char* name;        // its activity name and selector button
    const char* statsClass;  // its statistics window
    std::vector<const char*> texts;
    void (*play)(RoadDriver&, BaseMiniGame*);
    float (*kept)(BaseMiniGame*);
    int every;  // frames between two plays
    bool (*is)(BaseMiniGame*);
};

// Turns a type into a plain function pointer, so that a table row can carry its own type test.
template <class T>
bool Is(BaseMiniGame* game) {
    return dynamic_cast<T*>(game) != nullptr;
}

// The table is built on first use and then stays put. The stops made by AddMinigame hold
// references to its rows and run long after the road was built, so the rows must not be moved or
// destroyed. Their order is the order of play.
const std::vector<Minigame>& Minigames() {
    static const std::vector<Minigame> kMinigames = {
        {"BalloonMiniGame", "WndBalloonStats", {"txtIngredientsGathered", "txtIncenseMade"}, &PlayBalloon,
         &KeptBalloon, 4, &Is<QVR::SpaBalloon::BalloonMiniGame>},
        {"MeditationMiniGame", "WndMeditationStats", {"txtDreams", "txtNightmares", "txtValue"}, &PlayMeditation,
         &KeptScore, 6, &Is<QVR::SpaMeditation::MeditationMiniGame>},
        {"TreatmentFactoryMiniGame", "WndTreatmentFactoryStats",
         {"txtChocolateGathered", "txtButterGathered", "txtAloeGathered", "txtBasketsFilled"}, &PlayFactory,
         &KeptFactory, 20, &Is<QVR::SpaTreatmentFactory::TreatmentFactoryMiniGame>},
        {"DeliveryTruckMiniGame", "WndDeliveryTruckStats", {"txtTeasGathered", "txtCrashes", "txtTeasGained"},
         &PlayTruck, &KeptTruck, 10, &Is<QVR::SpaDeliveryTruck::DeliveryTruckMiniGame>},
        {"Sandalwood", "WndSandalwoodStats", {"txtCorrect", "txtMultiplier", "txtIncense"}, &PlayGarden, &KeptScore,
         6, &Is<QVR::SandalwoodMinigame::Sandalwood>},
        {"Mixer", "WndMixerStats", {"txtWheels", "txtTreatmentsChocolate", "txtTreatmentsAloe", "txtTreatmentsButter"},
         &PlayMixer, &KeptScore, 10, &Is<QVR::MixerMinigame::Mixer>},
    };
    return kMinigames;
}

// The round of this minigame, when it is the current activity.
BaseMiniGame* Running(const Minigame& m) {
    BaseGame* game = Game();
    auto* minigame = game ? dynamic_cast<BaseMiniGame*>(game->GetCurrentActivity()) : nullptr;
    // Null covers no game, no activity and an activity of another type alike, so callers need a
    // single test.
    return minigame && m.is(minigame) ? minigame : nullptr;
}

std::string Text(RoadDriver& d, const char* name) {
    auto* text = QVR::Core::QvrText::Cast(d.FindOnTop(name));
    // The placeholder holds no digit and no minus, so Number turns it into -1, which cannot pass
    // for a count of 0.
    return text ? text->GetFullText().CStr() : "(none)";
}

// The number in a shown text ("x 3", "$ 80", "12").
int Number(const std::string& text) {
    // Reading starts at the first digit or minus and stops where the number does: "$ 80" is read
    // from its third character and gives 80. A text with neither gives -1.
    const size_t at = text.find_first_of("-0123456789");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at);
}

// Adds three stops per minigame: press its button, see the round start, then play until the
// statistics show. The lambdas run later, from the driver's frames, so the name is copied into
// them, while `d` and `m` are held by reference and must outlive the road.
void AddMinigame(RoadDriver& d, std::vector<Stop>& road, const Minigame& m) {
    const std::string name = m.name;
    // SelectorUp also demands that no activity runs and no fade is on, so the button is not
    // pressed while the round before it is still closing.
    road.push_back({"the selector's " + name + " button", [&d, name] { return SelectorUp(d) && d.FindOnTop(name.c_str()); },
                    [&d, name] { d.Press(name.c_str()); }});
    road.push_back({"the " + name + " round under way",
                    [&d, &m] {
                        BaseMiniGame* game = Running(m);
                        // A started round is not enough: the game window must be on top too, so a
                        // screen in between is first cleared by AnswerInterposed, tried every 20
                        // frames.
                        return game && game->IsStarted() && d.TopIs("wndgame.lua");
                    },
                    [&d, name] {
                        // The balloon waits for a press to take off.
                        if (name == "BalloonMiniGame") d.Input().Click(TPoint(512, 600));
                    },
                    900, [&d] { AnswerInterposed(d); }, 20});
    road.push_back({"the " + name + " statistics (" + m.statsClass + ")",
                    [&d, statsClass = std::string(m.statsClass)] {
                        // The statistics windows are all looked up by the same name, so the class
                        // name tells whose it is. It is held as a std::string to make the
                        // comparison go by text and not by address.
                        TWindow* stats = d.FindOnTop("WndEndOfGameStats");
                        return stats && statsClass == stats->GetClassName() && d.FindOnTop("btnStatsContinue");
                    },
                    [&d, &m, name] {
                        // Everything is read while the window is up and the round can still be the
                        // current activity. The press at the end is only queued, and goes in on
                        // later frames.
                        auto& shown = d.Seen().minigameStats[name];
                        shown["window"] = d.FindOnTop("WndEndOfGameStats")->GetClassName();
                        // The map holds texts, so the index is stored as one; CheckMinigames turns
                        // it back into a number.
                        shown["index"] =
                            std::to_string(Game()->GetActivityManager().GetMinigameIndex(name.c_str()));
                        for (const char* text : m.texts) shown[text] = Text(d, text);
                        // If the round is no longer current, no result or score is noted, and
                        // CheckMinigames stops at the missing entries.
                        if (BaseMiniGame* game = Running(m)) {
                            d.Seen().minigameResult[name] = game->GetResult();
                            d.Seen().minigameScore[name] = m.kept(game);
                        }
                        std::string line;
                        for (const auto& [child, text] : shown) line += " " + child + "=\"" + text + "\"";
                        std::fprintf(stderr, "road: %s showed%s\n", name.c_str(), line.c_str());
                        d.Press("btnStatsContinue");
                    },
                    1200,
                    [&d, &m, name] {
                        // The time-up window is answered before any play is thought of, because
                        // the statistics wait behind it.
                        if (d.FindOnTop("btnTimeUpOk")) {
                            d.Press("btnTimeUpOk");
                        } else if (BaseMiniGame* game = Running(m)) {
                            // Play goes in only while the round is in play and its own window is
                            // on top; otherwise the clicks would land on whatever covers it.
                            if (game->IsPlayStarted() && !game->IsTimeUpShown() && d.TopIs("wndgame.lua"))
                                m.play(d, game);
                        }
                    },
                    m.every});
}

}  // namespace

// The order of the stops matters: the cheat brings up the buttons, the record is copied before the
// first round can change it, and the best scores are read after the last one.
void AddMinigames(RoadDriver& d, std::vector<Stop>& road) {
    road.push_back({"the selector for the cheat's minigames", [&d] { return SelectorUp(d); },
                    [&d] {
                        // Ctrl+Up (cheat mode on): every level, minigame and garment.
                        d.Input().Key(SDLK_UP, KMOD_LCTRL);
                    }});
    // The Mixer button serves as the sign that the cheat has taken effect.
    road.push_back({"the selector's minigame buttons", [&d] { return SelectorUp(d) && d.FindOnTop("Mixer"); },
                    [&d] {
                        // This is a copy, so later rounds do not alter it. It is taken after the
                        // cheat, so whatever the cheat itself changed is not counted as a
                        // minigame's gain.
                        d.Seen().beforeMinigames = Game()->GetUserData();
                        QVR::Core::ActivityManager& activities = Game()->GetActivityManager();
                        // The names come from the activity manager and not from the table here, so
                        // a button without a table row is noted too and shows up in
                        // CheckMinigames.
                        for (int i = 0; i < activities.GetMinigameCount(); ++i) {
                            const TString name = activities.GetMinigameName(i);
                            if (d.FindOnTop(name.CStr())) d.Seen().minigameButtons.push_back(name.CStr());
                        }
                    }});
    for (const Minigame& m : Minigames()) AddMinigame(d, road, m);
    // The opened levels moved the map to the last one: the player scrolls
    // back to the first with the back arrow, which scrolls while held.
    road.push_back({"the selector after the minigames, scrolled back to the first level",
                    [&d] {
                        // The first level's button must lie wholly within the 1024-wide screen,
                        // and the back arrow must be gone, which shows that the scrolling has
                        // ended.
                        TWindow* first = d.FindOnTop("btn_0_1");
                        return SelectorUp(d) && first && first->GetScreenRect().left >= 0 &&
                               first->GetScreenRect().right <= 1024 && !d.FindOnTop("btnBack");
                    },
                    [&d] {
                        QVR::Core::ActivityManager& activities = Game()->GetActivityManager();
                        // Read through the game's own lookup in the first start, to be compared
                        // with what the second start reads.
                        for (const Minigame& m : Minigames())
                            d.Seen().minigameBestRead[m.name] =
                                Game()->GetUserData().GetMinigameBestScore(activities.GetMinigameIndex(m.name));
                    },
                    1000,
                    [&d] {
                        // A drag in place holds the arrow down for 13 frames. With `every` at 1,
                        // the next hold is queued as soon as the last one has drained, until the
                        // arrow is gone.
                        if (TWindow* back = d.FindOnTop("btnBack"))
                            d.Input().Drag(RoadDriver::Centre(back), RoadDriver::Centre(back));
                    },
                    1});
}

// The first loop checks each minigame's best score, the rest compares the windows with the stocks.
// A failed ASSERT leaves the whole function, so the later lookups with at() are only reached when
// their entries exist.
void CheckMinigames(const RoadSeen& seen, const GameUserData& record, const std::vector<float>& best) {
    const GameUserData& before = seen.beforeMinigames;
    // The cheat shows every minigame the program builds, and only those.
    std::vector<std::string> built, buttons = seen.minigameButtons;
    for (const Minigame& m : Minigames()) built.push_back(m.name);
    // Both lists are sorted because only their contents matter: one is in table order, the other
    // in index order. A missing, extra or doubled name still fails.
    std::sort(built.begin(), built.end());
    std::sort(buttons.begin(), buttons.end());
    EXPECT_EQ(buttons, built);
    // What a statistics window showed, by minigame and text; 0 for a
    // minigame that was not played (its failure is reported by its stop).
    auto shown = [&](const char* name, const char* text) {
        // Looks up with find, so an absent entry gives 0, whereas a text that was seen but holds
        // no number gives -1.
        const auto game = seen.minigameStats.find(name);
        if (game == seen.minigameStats.end()) return 0;
        const auto value = game->second.find(text);
        return value == game->second.end() ? 0 : Number(value->second);
    };
    for (const Minigame& m : Minigames()) {
        SCOPED_TRACE(m.name);
        const auto stats = seen.minigameStats.find(m.name);
        ASSERT_NE(stats, seen.minigameStats.end()) << "its statistics were seen";
        ASSERT_TRUE(seen.minigameScore.count(m.name) && seen.minigameResult.count(m.name) &&
                    seen.minigameBestRead.count(m.name));
        EXPECT_EQ(stats->second.at("window"), m.statsClass);
        const int index = std::atoi(stats->second.at("index").c_str());
        const float kept = seen.minigameScore.at(m.name);
        // Expert counts as a pass as well as plain success; a round with another result must leave
        // the best score as it was.
        const bool passed = seen.minigameResult.at(m.name) == BaseMiniGame::kResultSuccess ||
                            seen.minigameResult.at(m.name) == BaseMiniGame::kResultExpert;
        // The record keeps the first places; later minigames keep theirs in
        // items of their own. Both are read back by the second start.
        const float was = index < GameUserData::kMinigameCount ? before.minigameBestScore[index] : -1.0f;
        ASSERT_GE(index, 0);
        ASSERT_LT(static_cast<size_t>(index), best.size());
        if (index < GameUserData::kMinigameCount) {
            EXPECT_EQ(record.minigameBestScore[index], best[index]);
        }
        // The same score by two routes: `best` comes from the second start, the other was read in
        // the first start after the last round.
        EXPECT_EQ(best[index], seen.minigameBestRead.at(m.name)) << "as read on the selector";
        // With an old best of 40, a passed round worth 55 expects 55, a passed one worth 30
        // expects 40, and a failed one worth 55 still expects 40. Minigames past the record's own
        // places start from -1, so even a passed score of 0 becomes their best.
        EXPECT_EQ(best[index], passed && kept > was ? kept : was) << "its best score";
    }
    // The scores the windows show are the ones kept as best.
    EXPECT_EQ(std::trunc(seen.minigameScore.at("BalloonMiniGame")), shown("BalloonMiniGame", "txtIncenseMade"));
    // The score may have a fraction while the text is read as a whole number, so it is cut first:
    // 17.6 must match a shown 17.
    EXPECT_EQ(std::trunc(seen.minigameScore.at("DeliveryTruckMiniGame")),
              shown("DeliveryTruckMiniGame", "txtTeasGathered"));
    EXPECT_EQ(std::trunc(seen.minigameScore.at("Sandalwood")), shown("Sandalwood", "txtIncense"));
    EXPECT_EQ(std::trunc(seen.minigameScore.at("MeditationMiniGame")), shown("MeditationMiniGame", "txtNightmares"));

    // The stocks: incense from the balloon and the garden, tea from the
    // truck, treatments from the factory and the mixer.
    EXPECT_EQ(record.incenseStock, before.incenseStock + shown("BalloonMiniGame", "txtIncenseMade") +
                                       shown("Sandalwood", "txtIncense"));
    // The stock grows by the teas gained, a different text from the teas gathered that the best
    // score is compared with.
    EXPECT_EQ(record.teaStock, before.teaStock + shown("DeliveryTruckMiniGame", "txtTeasGained"));
    // Both name lists must follow the order of treatmentStock, since one index serves all three.
    // The mixer's texts stand in another order in the Minigames table, with aloe before butter, so
    // that order cannot be copied here.
    const char* const factory[GameUserData::kTreatmentCount] = {"txtChocolateGathered", "txtButterGathered",
                                                                "txtAloeGathered"};
    const char* const mixer[GameUserData::kTreatmentCount] = {"txtTreatmentsChocolate", "txtTreatmentsButter",
                                                              "txtTreatmentsAloe"};
    // Each stock is cut to a whole number before the sum: 5 before, 3 shown by the factory and 2
    // by the mixer expect 10.
    for (int t = 0; t < GameUserData::kTreatmentCount; ++t)
        EXPECT_EQ(static_cast<int>(record.treatmentStock[t]), static_cast<int>(before.treatmentStock[t]) +
                                                                  shown("TreatmentFactoryMiniGame", factory[t]) +
                                                                  shown("Mixer", mixer[t]))
            << "treatment " << t;
    // The meditation's results show what the mat charges on the next day.
    ASSERT_GE(seen.matPrice, 0.0f) << "the day after the minigames has its mat";
    // The price is rounded to the nearest whole number here, not cut as the scores are: 24.6 must
    // match a shown 25.
    EXPECT_EQ(std::lround(seen.matPrice), shown("MeditationMiniGame", "txtValue"));
    // The bonus has to grow; an unchanged one fails.
    EXPECT_GT(record.shiatsuPriceBonus, before.shiatsuPriceBonus) << "the round reached its minimum";
}

}  // namespace road
