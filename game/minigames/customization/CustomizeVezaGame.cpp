/*
 * Runs the dress-up screen as an activity. Script constructors build the garments and the figure
 * and register them through AddGarment and SetFigure; Start then reads the buttons, dresses the
 * figure from the record and describes the last unlocked garment, and Update opens the entry story
 * before it lets the music begin. Garments and figure call back here for textures, the record,
 * markers and descriptions. The ids kept at Start and Save are what HasUnsavedClothes compares
 * with. Changes to the record are made in memory, and Save is where this code stores it.
 */
#include "game/minigames/customization/CustomizeVezaGame.h"

#include <algorithm>

#include "base/DebugLog.h"
#include "fs/TStringTable.h"
#include "game/core/activities/ActivityFactory.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/display/AspectHelpers.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/entities/Entity.h"
#include "game/core/object/BGMManager.h"
#include "game/core/object/BaseGame.h"
#include "game/core/object/MousePosition.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/screens/BrokenScreen.h"
#include "game/core/scripting/ScriptHelpers.h"
#include "game/core/widgets/QvrText.h"
#include "game/core/widgets/WidgetSupport.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/minigames/customization/CustomizableVeza.h"
#include "game/minigames/customization/Garment.h"
#include "game/spa/windows/WndLevelSelectorX.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "gui/WidgetServices.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

namespace QVR::CustomizationMiniGame {

using QVR::Core::BaseGame;
using QVR::Core::Entity;

namespace {

const QVR::Core::ActivityRegistration kRegistration("CustomizeVezaGame", &CustomizeVezaGame::Create);

// The wearing markers are made in this order of garment types.
constexpr int kMarkerOrder[] = {1, 3, 0, 4, 2};

}  // namespace

QVR::Core::BaseActivity* CustomizeVezaGame::Create() { return new CustomizeVezaGame(); }

// The script constructors of garments and figure find their screen here, so it must already be the
// game's current activity; otherwise they make nothing.
CustomizeVezaGame* CustomizeVezaGame::Current() {
    BaseGame* game = BaseGame::Instance();
    return game ? QVR::Core::GameCast<CustomizeVezaGame>(game->GetCurrentActivity()) : nullptr;
}

CustomizeVezaGame::CustomizeVezaGame() : mBindings(std::make_unique<TLuaBindings>()) {
    if (TScript* script = GetScript()) BindScriptFunctions(script->GetState());
    mPanel = new Entity(TSprite::Create(0));
    mPanel->SetPosition(TVec3(kPanelX, kPanelY, 1));
    mPanel->SetInputEnabled(false);
    AddEntity(mPanel);
    for (int type : kMarkerOrder) CreateWearingMarker(type);
}

CustomizeVezaGame::~CustomizeVezaGame() {
    // The order matters: script calls stop first, then the particle lists let go of the highlights
    // that the garments own, and only then do the garments forget the screen, through which they
    // would have removed them.
    mBindings->Revoke();
    ClearParticleLists();
    // The icons die with the layers, after this part of the screen.
    for (Garment* garment : mGarments) garment->ForgetGame();
    mGarments.clear();
    mFigure = nullptr;
    // Markers never placed belong to no layer.
    for (auto& [type, marker] : mMarkers)
        if (!marker->GetParent()) delete marker;
    mMarkers.clear();
}

void CustomizeVezaGame::BindScriptFunctions(lua_State* L) {
    mBindings->Global(L, "Save", this, &CustomizeVezaGame::Save);
    mBindings->Global(L, "Close", this, &CustomizeVezaGame::Close);
    mBindings->Global(L, "HasUnsavedClothes", this, &CustomizeVezaGame::HasUnsavedClothes);
}

void CustomizeVezaGame::CreateWearingMarker(int type) {
    std::shared_ptr<TTexture> texture = TTexture::Get(kWearingTexture);
    auto* marker = new Entity(TSprite::Create(2, texture));
    marker->SetInputEnabled(false);
    const float w = texture ? static_cast<float>(texture->GetWidth()) : 0;
    const float h = texture ? static_cast<float>(texture->GetHeight()) : 0;
    auto text = QVR::Core::TextSprite::Create(1, static_cast<int>(w), static_cast<int>(h), 0, Garment::kFont);
    text->SetText(QVR::Core::LocalizeLabel("wearing"));
    text->SetFontSize(14);
    text->SetColor(TVec4(0, 0, 0, 1));
    // One line centred on the marker, as the garments' "new" labels.
    text->SetWrap(false);
    text->SetSizingMode(QVR::Core::TextSprite::kFitCentre);
    // A marker 20 high puts the text at y -11, one past half its height.
    text->params.SetPosition(TVec2(0, -(h / 2 + 1)));
    text->Render();
    marker->GetSprite()->AddChild(text);
    // Replacing a type's marker deletes the old one only while it has no parent; a placed one
    // belongs to its layer.
    if (Entity* old = GetWearingMarker(type); old && !old->GetParent()) delete old;
    mMarkers[type] = marker;
    mMarkerTexts.push_back(text);
}

Entity* CustomizeVezaGame::GetWearingMarker(int type) const {
    auto it = mMarkers.find(type);
    return it == mMarkers.end() ? nullptr : it->second;
}

void CustomizeVezaGame::ReadLevelTable(TLuaTable* table, TLuaTable* subTable, int sublevel) {
    BaseActivity::ReadLevelTable(table, subTable, sublevel);
    if (table) {
        mEntryStoryName = table->GetString("entryStory", "");
        mBgm = table->GetString("bgm", "");
    }
    if (!mEntryStoryName.IsEmpty()) SetEntryStory(mEntryStoryName);
    if (Entity* background = GetBackgroundLayer())
        if (std::shared_ptr<TTexture> picture = FindTexture(kBackground)) background->GetSprite()->SetTexture(picture);
}

bool CustomizeVezaGame::Start() {
    if (!BaseActivity::Start()) return false;
    if (TWindowManager* wm = GetWindowManager()) {
        // Without its buttons the screen has no way out: a script that fails
        // is told as it is read, one that makes no way out here; the screen
        // flow leaves the screen.
        const bool ran = QVR::Core::ReadWindowScript(wm->GetTopModal(), kButtonsScript);
        if (ran && !QVR::Core::FindChildWindow(wm->GetTopModal(), kBackButton)) {
            DebugLog("CustomizeVezaGame: %s made no \"%s\"", kButtonsScript, kBackButton);
            QVR::Core::ScreenScriptFailed(kButtonsScript);
        }
    }
    // Hidden until ShowDescription makes it visible again, so the text stays away when there is
    // nothing to describe.
    QVR::Core::SetWindowVisible(false, QVR::Core::FindChildWindow(QVR::Core::GetTopModalWindow(), "txtDescription"));
    QVR::Tovereld2::GameUserData* record = GetUserData();
    if (record) record->newGarmentPending = 0;
    LayoutButtons();
    if (mFigure) {
        mFigure->WearSavedClothes();
        // Taken after the defaults are on, so clothes the game chose itself do not count as
        // unsaved: right after opening, the worn and kept ids are equal and HasUnsavedClothes
        // gives false.
        mKeptClothes = mFigure->GetWornIds();
    }
    if (record) {
        const QVR::Core::GarmentRecord* last = GetGarmentList().At(record->lastUnlockedGarment);
        // Through its icon, so that one still locked (a new player's) says so.
        auto icon = mGarments.end();
        // Id and texture name must both agree, since the garment list and the script's icons are
        // filled separately. When no icon matches, the description is shown by the list's texture
        // name, without a locked note.
        if (last)
            icon = std::find_if(mGarments.begin(), mGarments.end(), [&](const Garment* g) {
                return g->GetId() == record->lastUnlockedGarment && g->GetTextureName() == last->GetTextureName();
            });
        if (last && icon != mGarments.end())
            (*icon)->Describe();
        else if (last)
            ShowDescription(last->GetTextureName());
        else
            DebugLog("CustomizeVezaGame: no garment record at the last unlocked id %d; no description",
                     record->lastUnlockedGarment);
    }
    if (BaseGame* game = BaseGame::Instance()) game->ShowFinishTutorialButton(false);
    return true;
}

void CustomizeVezaGame::Update() {
    BaseActivity::Update();
    HideGlowsOffTheGame();
    // The flag is raised before the story opens, so the next update cannot open it a second time.
    // The return leaves the music to a later update, and the check below holds it back while the
    // story window is open.
    if (!mEntryStoryDone && !IsStoryShown() && !mEntryStoryName.IsEmpty()) {
        QVR::Tovereld2::GameUserData* record = GetUserData();
        if (record && record->dressUpStoryShown == 0) {
            record->dressUpStoryShown = 1;
            OpenEntryStory();
            mEntryStoryDone = true;
            return;
        }
    }
    if (!mMusicStarted) {
        if (IsStoryWindowOpen()) return;
        PlayMusic(mBgm);
        mMusicStarted = true;
    }
}

void CustomizeVezaGame::HideGlowsOffTheGame() {
    TWindow* top = QVR::Core::GetTopModalWindow();
    TWindow* game = top ? top->FindChild(kGameWindowName) : nullptr;
    if (!game) return;
    const QVR::Core::MousePosition& mouse = QVR::Core::MousePosition::Instance();
    // The pointer's screen position is first turned into the top window's own coordinates. Over
    // the game window itself nothing is done, as the icons there set their glows from the mouse
    // moves.
    if (top->ChildAtPoint(top->ScreenToClient(TPoint{mouse.GetX(), mouse.GetY()})) == game) return;
    for (Garment* garment : mGarments) garment->HideHighlight();
}

void CustomizeVezaGame::Exit() {
    BaseActivity::Exit();
    StopMusic();
}

bool CustomizeVezaGame::OnMouseDown(const TPoint& point) {
    // The base class's answer is dropped: each press counts as handled here.
    BaseActivity::OnMouseDown(point);
    return true;
}

void CustomizeVezaGame::OnDisplayChanged() {
    BaseActivity::OnDisplayChanged();
    for (Garment* garment : mGarments) garment->RerenderLabel();
    for (const auto& text : mMarkerTexts) {
        text->MarkChanged();
        text->Render();
    }
}

void CustomizeVezaGame::SetFigure(CustomizableVeza* figure) {
    mFigure = figure;
    // From here the layer owns the figure; mFigure is only a way to reach it, which is why the
    // destructor clears it without deleting.
    if (figure) AddEntity(figure);
}

// The first placing gives a marker its parent and so hands it to the layer; until then the
// destructor has to delete it. A type without a marker is ignored.
void CustomizeVezaGame::PlaceWearingMarker(int type, const TVec3& position) {
    Entity* marker = GetWearingMarker(type);
    if (!marker) return;
    marker->SetPosition(position);
    marker->SetVisible(true);
    AddEntity(marker);
}

void CustomizeVezaGame::HideWearingMarker(int type) {
    if (Entity* marker = GetWearingMarker(type)) marker->SetVisible(false);
}

// The name leads to both parts: robe1 gives the picture level/customization/texture/robe1_desc and
// the label robe1_desc. Without a picture the panel keeps its former one while the text still
// changes.
void CustomizeVezaGame::ShowDescription(const TString& name, const TString& note) {
    if (name.IsEmpty()) return;
    std::shared_ptr<TTexture> picture = FindTexture(TString::Format(kDescriptionFormat, name.CStr()));
    if (picture) {
        mPanel->GetSprite()->SetTexture(picture);
        mPanel->SetVisible(true);
    }
    TWindow* top = QVR::Core::GetTopModalWindow();
    QVR::Core::QvrText* text = QVR::Core::FindChildWindow<QVR::Core::QvrText>(top, "txtDescription");
    if (!text) return;
    QVR::Core::SetWindowVisible(true, text);
    const TString description = QVR::Core::LocalizeLabel(name + "_desc");
    text->SetText(note.IsEmpty() ? description : description + "<br>" + note);
}

// Falls back in steps: no string table gives an empty note; no winning day, a day already passed
// or a city without a label gives the plain locked text; otherwise the note names day and city.
// FindWinningDay is asked first, because level and day hold a result only when it returns true.
TString CustomizeVezaGame::LockedNote(int id) {
    int level = 0, day = 0;
    const TStringTable* strings = WidgetStringTable();
    if (!strings) return TString();
    // A day already passed gives nothing more when played again.
    const QVR::Tovereld2::GameUserData* record = GetUserData();
    if (!FindWinningDay(id, &level, &day) || (record && record->IsSublevelPassed(level, day)))
        return strings->GetString(kLockedLabel);
    // The city by the name the map shows (the map winds, so no count finds
    // it); days count from 1 for the player.
    const TString city = QVR::Core::WndLevelSelectorX::CityNameLabel(level);
    if (city.IsEmpty()) return strings->GetString(kLockedLabel);
    // The city goes in as a label between percent signs, not as translated text; a stored day 0 is
    // shown as 1.
    return strings->GetString(kLockedWonByLabel, TString::Format("%d", day + 1), TString("%") + city + TString("%"));
}

// Finds its windows by name, so Start calls it only after the buttons script has been read.
void CustomizeVezaGame::LayoutButtons() {
    for (const char* button : {"customApply", "txtResetCustomization", kBackButton}) {
        QVR::Core::ScaleButtonForAspect(button);
        QVR::Core::FitButtonToAspect(button);
    }
    for (const char* text : {"txtDescription", "txtTitleDescription"}) {
        QVR::Core::ScaleTextForAspect(text);
        QVR::Core::FitTextToAspect(text);
    }
    QVR::Core::FitMenuButtonToAspect();
}

void CustomizeVezaGame::Save() {
    if (mFigure) {
        mFigure->SaveWornGarments();
        // The record in play holds them now, whether or not the file took
        // them (a failed write is told on its own).
        mKeptClothes = mFigure->GetWornIds();
    }
    if (QVR::Tovereld2::GameUserData* record = GetUserData()) SaveUserData(*record);
}

// Compares sets, so the order of clicks does not matter: with {1, 4} kept, changing 4 for 6 gives
// true and putting 4 back gives false again.
bool CustomizeVezaGame::HasUnsavedClothes() const { return mFigure && mFigure->GetWornIds() != mKeptClothes; }

// ---- the game object's services

std::shared_ptr<TTexture> CustomizeVezaGame::FindTexture(const TString& name) { return GetTexture(name); }

// Points at the game's own record, so what callers write takes effect in it at once, before
// anything is saved.
QVR::Tovereld2::GameUserData* CustomizeVezaGame::GetUserData() {
    BaseGame* game = BaseGame::Instance();
    return game ? &game->GetUserData() : nullptr;
}

bool CustomizeVezaGame::SaveUserData(const QVR::Tovereld2::GameUserData& record) {
    return QVR::Core::UserProfiles::Instance().SaveUserData(record);
}

void CustomizeVezaGame::PlayMusic(const TString& name) {
    if (BaseGame* game = BaseGame::Instance()) game->GetBGMManager().SetSound(name);
}

void CustomizeVezaGame::StopMusic() {
    if (BaseGame* game = BaseGame::Instance()) game->GetBGMManager().PopSound();
}

// Answers from a map built on the first call out of the levels' props tables. A level with index 2
// whose "sub3" table has garmentToUnlock 5 adds 5 -> {2, 2}, which LockedNote shows as day 3. On
// false the two results are left untouched.
bool CustomizeVezaGame::FindWinningDay(int id, int* level, int* day) {
    if (!mWinningDays) {
        // Created before the scan, so a scan that finds nothing still counts as done and is not
        // repeated.
        mWinningDays.emplace();
        BaseGame* game = BaseGame::Instance();
        QVR::Core::ActivityManager* manager = game ? &game->GetActivityManager() : nullptr;
        for (int key = 0; manager && key < manager->GetLevelKeyCount(); ++key) {
            // Inside the loop this name hides the out parameter; the assignment after the loop
            // writes to the caller's level.
            const QVR::Core::ActivityDescription* level = manager->FindDescription(manager->GetLevelKey(key));
            if (!level || level->propsTable.IsEmpty()) continue;
            std::unique_ptr<TLuaTable> props(manager->FindInitTable(level->propsTable));
            for (int sub = 0; props && sub < QVR::Tovereld2::GameUserData::kSublevelCount; ++sub) {
                std::unique_ptr<TLuaTable> table(
                    QVR::Core::GetSubTable(props.get(), TString::Format("sub%i", sub + 1).CStr()));
                // Absent means -1, since 0 is a garment id of its own. emplace leaves an existing
                // entry alone, so a later day with the same garment does not replace the first.
                const double garment = table ? table->GetNumber("garmentToUnlock", -1) : -1;
                // The first day that gives it, in the map's order.
                if (garment >= 0) mWinningDays->emplace(static_cast<int>(garment), std::pair(level->levelIndex, sub));
            }
        }
    }
    const auto it = mWinningDays->find(id);
    if (it == mWinningDays->end()) return false;
    *level = it->second.first;
    *day = it->second.second;
    return true;
}

bool CustomizeVezaGame::IsStoryWindowOpen() const { return QVR::Core::WindowExists(kStoryWindowName); }

std::shared_ptr<TTexture> CustomizeVezaGame::GetGlowTexture(const std::shared_ptr<TTexture>& source) {
    BaseGame* game = BaseGame::Instance();
    return game ? game->GetGlowTexture(source, Garment::kGlowSize, TVec4(1, 1, 1, 1), 6.0f, 1) : nullptr;
}

}  // namespace QVR::CustomizationMiniGame
