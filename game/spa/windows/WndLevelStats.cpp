/*
 * Fills a window with the result of a played sublevel: money, green points, moles, customers, a
 * tip and a crown. PostChildrenInit reads the style's values and hides the labels; ShowResults
 * then takes the figures from a LevelStatsSource and writes them into children found by name. It
 * has to run after PostChildrenInit, which reads the position that the approval picture is moved
 * to. Apart from that, OnTaskAnimate counts down a delay and runs the style's function once, and
 * scripts can reveal the labels through ShowAllLabels.
 */
#include "game/spa/windows/WndLevelStats.h"

#include <cmath>
#include <cstring>

#include "game/core/activities/ActivityManager.h"
#include "game/core/object/BaseGame.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/scripting/GuiScript.h"
#include "game/core/widgets/HideLabelsSpider.h"
#include "game/core/widgets/QvrBitmap.h"
#include "game/core/widgets/QvrText.h"
#include "game/core/widgets/WidgetSupport.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/spa/level/LevelScoring.h"
#include "game/spa/windows/LevelStatsSource.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "gui/TText.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowStyle.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

namespace QVR::Tovereld2 {

const TWindowClass WndLevelStats::kClass{&WndLevelStats::Create};

TWindow* WndLevelStats::Create() { return new WndLevelStats(); }

namespace {

// Registers the window class under its name during static initialisation, before any window is
// created from it.
const Core::GameWindowClass kBind("WndLevelStats", &WndLevelStats::kClass);

constexpr const char* kAgree = "common/screens/stats/veza_agree";
constexpr const char* kNoAgree = "common/screens/stats/veza_no_agree";
constexpr const char* kCheckPlus = "common/screens/stats/checkmark_plus";
constexpr const char* kCheck = "common/screens/stats/checkmark";
constexpr const char* kCross = "common/screens/stats/x";
constexpr const char* kOutline = "<outline color='000000' size='0'>";

// Money in dollars and cents, as the level's HUD shows it.
TString Money(float amount) {
    const MoneyText text = FormatMoney(amount);
    return text.whole + text.cents;
}

TString Text(const char* label) { return Core::LocalizeLabel(label); }

// A missing child is passed over, so a layout may leave out any of these texts.
void SetText(TWindow* window, const char* name, const TString& text) {
    if (Core::QvrText* label = Core::FindChildWindow<Core::QvrText>(window, name)) label->SetText(text);
}

void Hide(TWindow* window, const char* name) { Core::SetWindowVisible(false, Core::FindChildWindow(window, name)); }

// Money and green-point marks of an outcome; null for none.
struct Marks {
    int outcome;
    const char* money;
    const char* green;
};
// Rows are matched by outcome, so their order does not matter. Outcome 6, for example, puts the
// plus mark on money and the plain check on green points, and outcome 2 crosses the money only.
constexpr Marks kMarks[] = {{8, kCheckPlus, kCheckPlus}, {6, kCheckPlus, kCheck}, {7, kCheck, kCheckPlus},
                            {5, kCheck, kCheck},         {4, kCross, kCross},     {2, kCross, kCheck},
                            {3, kCheck, kCross}};

}  // namespace

WndLevelStats::WndLevelStats() : mWindowManager(GetWindowManager()), mBindings(std::make_unique<TLuaBindings>()) {
    if (TScript* script = Core::GetGuiScript())
        mBindings->Global(script->GetState(), "ShowAllLabels", this, &WndLevelStats::ShowAllLabels);
}

WndLevelStats::~WndLevelStats() = default;

void WndLevelStats::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    StartAnimation(16, true, true, false);
    if (mWindowManager) mWindowManager->SetFocus(this);
    Core::HideLabelsSpider hide(false);
    hide.Visit(this);
    // The delay is counted in animation ticks, not in time units. Without the key it is -1, and
    // neither that nor 0 ever starts the countdown.
    mDelay = style.GetInt("delay", -1);
    // The window takes ownership of the function; it may be null, which OnTaskAnimate tests before
    // using it.
    mDelayed.reset(style.GetFunction("onDelay"));
    mApprovalPosition = TVec3(static_cast<float>(style.GetNumber("vezaAgreePositionX", 0)),
                              static_cast<float>(style.GetNumber("vezaAgreePositionY", 0)), 1);
}

bool WndLevelStats::OnTaskAnimate() {
    // The counter stops at 0, so the function runs at most once: a delay of 3 fires on the third
    // tick. It is first offered as a screen command, and only when that is refused is it called
    // directly, with the guard keeping the Lua stack balanced.
    if (mDelay > 0 && --mDelay == 0 && mDelayed && !Core::RunAsScreenCommand(*mDelayed)) {
        LuaStackGuard guard(mDelayed->GetState());
        mDelayed->Call();
    }
    return true;
}

void WndLevelStats::Draw() {
    if (mWindowManager) mWindowManager->Invalidate();
    TWindow::Draw();
    TRenderer* renderer = TRenderer::Peek();
    if (renderer && !renderer->IsIn2d() && renderer->Begin2d()) renderer->End2d();
}

void WndLevelStats::ShowAllLabels() {
    Core::HideLabelsSpider show(true);
    show.Visit(this);
}

void WndLevelStats::SetPicture(const char* window, const char* texture) {
    Core::QvrBitmap* bitmap = Core::FindChildWindow<Core::QvrBitmap>(this, window);
    if (!bitmap) return;
    bitmap->SetTexture(TTexture::Get(texture));
    // The text is compared, not the pointer. Only the approval picture is moved, to whole pixels,
    // so 120.7 becomes 120; other pictures stay where the layout put them.
    if (std::strcmp(texture, kAgree) == 0)
        bitmap->SetPosition(TVec3(std::trunc(mApprovalPosition.x), std::trunc(mApprovalPosition.y), 1));
}

void WndLevelStats::ShowResults(const LevelStatsSource* level, int outcome, float previousBest) {
    // Both numbers stay at -1 when there is no level or no game, so the special cases for the
    // first two sublevels below do not apply.
    int levelNumber = -1, sublevel = -1;
    Core::BaseGame* game = Core::BaseGame::Instance();
    if (level && game) game->GetActivityManager().GetActivityInfo(level->GetActivity(), nullptr, &levelNumber, &sublevel);
    // The first sublevel shows neither green points nor moles; the second leaves out only the
    // moles.
    if (levelNumber == 0 && sublevel == 0) {
        for (const char* name : {"bmpGreenPoints", "bmpMole", "txtGpRequired", "txtGpAchieved", "txtMolesCaptured"})
            Hide(this, name);
    } else if (levelNumber == 0 && sublevel == 1) {
        Hide(this, "bmpMole");
        Hide(this, "txtMolesCaptured");
    }
    if (!level) return;

    SetText(this, "txtTitle", Text("dialog_sublevel_stats_title"));
    // Outcomes 5 to 8 are the wins; any other value gets the losing text and the disapproving
    // picture.
    const bool won = outcome >= 5 && outcome <= 8;
    const char* outcomeLabel = outcome == 5                   ? "you_won"
                               : outcome == 6 || outcome == 8 ? "you_won_expert"
                               : outcome == 7                 ? "you_won_gp_expert"
                                                              : "you_lose";
    const TString outcomeText = Text(outcomeLabel);
    SetPicture("bmpVeza", won ? kAgree : kNoAgree);
    Hide(this, "btnRetry");

    if (level->GetGreenTarget() == 0.0f) Hide(this, "bmpStatusGreenPoints");
    // Both bitmaps must exist, or neither gets a mark. An outcome without a row in the table
    // leaves their pictures as they are.
    if (Core::FindChildWindow<Core::QvrBitmap>(this, "bmpStatusMoney") &&
        Core::FindChildWindow<Core::QvrBitmap>(this, "bmpStatusGreenPoints")) {
        for (const Marks& marks : kMarks) {
            if (marks.outcome != outcome) continue;
            SetPicture("bmpStatusMoney", marks.money);
            SetPicture("bmpStatusGreenPoints", marks.green);
        }
    }
    SetText(this, "txtStageCompletion", outcomeText);

    TString comparison;
    // A negative previousBest means there is no earlier score to compare with. With a previous
    // best of 50, outcome 3 shows that 50 as the high score, while a win with a money score of 60
    // shows the text for having done better.
    if (previousBest >= 0 && outcome < 5)
        comparison = Text("highscore") + " " + Money(previousBest);
    else if (previousBest >= 0 && level->GetMoneyScore() > previousBest)
        comparison = TString(kOutline) + Text("you_did_better") + "</outline>";
    else if (previousBest >= 0)
        comparison = TString(kOutline) + Text("you_did_worse") + "</outline>" + kOutline +
                     Money(previousBest) + "</outline>";
    else
        comparison = Text(outcome >= 5 ? "won_sublevel_for_first_time" : "sublevel_has_not_been_won_yet");
    SetText(this, "txtPreviousScoreComparison", comparison);

    SetText(this, "txtTotal", Money(level->GetTotalBills() + level->GetTotalTips()));
    if (TText* label = Core::FindChildText(this, kTotalLabelName))
        label->SetLabel(Text(level->IsMoneyKept() ? kTotalKeptLabel : kTotalNotKeptLabel));
    SetText(this, "txtGpRequired",
            TString::Format("%s %s", Text("required_green_level").CStr(), level->GetRequiredGreenLevelText().CStr()));
    SetText(this, "txtGpAchieved",
            TString::Format("%s %s", Text("achieved_green_level").CStr(), level->GetAchievedGreenLevelText().CStr()));
    SetText(this, "txtMolesCaptured", TString::Format("%i / %i", level->GetMolesCaught(), level->GetMoleActions()));
    // Furious customers are taken out of the served count: 12 customers with 3 furious show as 9
    // served and 3 angry.
    const int furious = level->GetFuriousCustomerCount();
    SetText(this, "txtServedCustomers", TString::Format("%i", level->GetCustomerCount() - furious));
    SetText(this, "txtAngryCustomers", TString::Format("%i", furious));

    // The tip's label is built from the zero-based level and sublevel, so level 2, sublevel 3
    // looks up "tip_2_3".
    const TString tipLabel = TString::Format("tip_%i_%i", levelNumber, sublevel);
    const TString tip = TString("<br>") + kOutline +
                        TString::Format("%s %s", Text("stats_tip").CStr(), Text(tipLabel.CStr()).CStr()) + "</outline>";
    if (!tip.IsEmpty()) SetText(this, "txtTips", tip);

    Core::QvrBitmap* badge = Core::FindChildWindow<Core::QvrBitmap>(this, "bmpBadge");
    // Stays null for a lost sublevel, and then the badge is left untouched. Outcome 8 earns gold
    // and outcome 5 silver; 6 and 7 earn silver too, except on the very first sublevel, where the
    // green points are hidden and they give gold.
    const char* crown = nullptr;
    if (outcome == 8) crown = "common/crown_gold";
    else if (outcome == 6 || outcome == 7) crown = levelNumber == 0 && sublevel == 0 ? "common/crown_gold" : "common/crown_silver";
    else if (outcome == 5) crown = "common/crown_silver";
    if (badge && crown) {
        badge->SetTexture(TTexture::Get(crown));
        Core::SetWindowVisible(true, badge);
    }
}

}  // namespace QVR::Tovereld2
