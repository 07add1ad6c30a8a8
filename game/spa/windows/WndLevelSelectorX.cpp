/*
 * Runs a horizontally scrolling level map whose buttons, pictures and marker follow the player's
 * record. Init loads the wide background and PostChildrenInit builds the scene from the style's
 * tables. After that OnTaskAnimate moves the map while a scroll direction is set, and the arrow
 * keys set or clear that direction. ScrollTo applies the offset to the button container, the
 * sprite tree, the arrow and the particles together, and cuts background pages as they are needed.
 * RestoreGraphics, called through the platform's restore task, rebuilds the textures made at run
 * time.
 */
#include "game/spa/windows/WndLevelSelectorX.h"

#include <algorithm>
#include <cmath>

#include "base/DebugLog.h"
#include "base/TClock.h"
#include "base/TPlatform.h"
#include "fs/TFile.h"
#include "fs/TStringTable.h"
#include "game/core/drawing/AnimationHelpers.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/drawing/TextureManager.h"
#include "game/core/entities/TopModalClock.h"
#include "game/core/object/BaseGame.h"
#include "game/core/object/CheatMode.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "game/core/tweening/ScriptTables.h"
#include "game/core/widgets/QvrButton.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/spa/windows/LevelSelectorActions.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TRenderer.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TMessage.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "gui/WidgetServices.h"
#include "gui/TWindowScript.h"
#include "gui/TWindowStyle.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

namespace QVR::Core {

using Tovereld2::GameUserData;
using Tweening::TruncateToInt;

const TWindowClass WndLevelSelectorX::kClass{&WndLevelSelectorX::Create};

TWindow* WndLevelSelectorX::Create() { return new WndLevelSelectorX(); }

namespace {

const GameWindowClass kBind("WndLevelSelectorX", &WndLevelSelectorX::kClass);

// The time of the previous animation tick, one for every selector.
int gLastTickTime = 0;
// While false there is no earlier tick to measure from, and OnTaskAnimate takes the elapsed time
// as 0.
bool gLastTickTimeSet = false;

constexpr int kBlendNormal = 0;
constexpr int kBlendAdditive = 2;

// Points into the game object and is null without a game. Callers test it each time and then treat
// every sublevel as closed.
GameUserData* UserData() {
    BaseGame* game = BaseGame::Instance();
    return game ? &game->GetUserData() : nullptr;
}

int AnimationTime() {
    const TClock* clock = GetTopModalClock();
    return clock ? clock->GetTime() : 0;
}

// A whole coordinate of a position table, kept to 0..65535.
int Coordinate(TLuaTable& entry, const char* key) {
    // A missing key gives 0, -5 becomes 0 and 70000 becomes 65535.
    return std::clamp(TruncateToInt(entry.GetNumber(key, 0)), 0, 65535);
}

// A render-target copy of a picture; null without the picture.
std::shared_ptr<TTexture> CopyOf(const std::shared_ptr<TTexture>& source) {
    // Colour changes are made on such copies, so the source picture keeps its own colours and can
    // be fetched again by name.
    if (!source) return nullptr;
    std::shared_ptr<TTexture> copy = TTexture::CreateRenderTarget(static_cast<int>(source->GetWidth()),
                                                                  static_cast<int>(source->GetHeight()), true);
    if (copy) source->CopyTo(0, 0, nullptr, copy.get());
    return copy;
}

TRect WholeOf(const TTexture& texture) {
    return TRect(0, 0, static_cast<int>(texture.GetWidth()), static_cast<int>(texture.GetHeight()));
}

// Through the widgets' string table, as every other text of the screens.
TString Localised(const TString& label) {
    const TStringTable* strings = WidgetStringTable();
    return strings ? strings->GetString(label) : label;
}

}  // namespace

// ---- refresh task

bool LevelSelectorRefreshTask::Run() {
    // A task without a selector does nothing and answers false.
    if (!mSelector) return false;
    mSelector->RestoreGraphics();
    return true;
}

// ---- life

WndLevelSelectorX::WndLevelSelectorX() : mBindings(std::make_unique<TLuaBindings>()) {
    if (TWindowManager* wm = GetWindowManager())
        if (TWindowScript* script = wm->GetWindowScript()) BindScriptFunctions(script->GetState());
    FillDifficultyTable();
    mViewWidth = kPageWidth;

    mRefreshTask = new LevelSelectorRefreshTask(this);
    // With a platform the task is registered there; without one the selector keeps it and must
    // delete it itself. mRefreshTaskOwned records which case applies, for the destructor.
    if (TPlatform* platform = TPlatform::GetInstance()) {
        platform->AddRestoreTask(mRefreshTask);
    } else {
        mRefreshTaskOwned = true;
    }

    mStar = TSprite::Create(0, TTexture::Get(TString(kPictures) + "current_star"));
    mStar->params.colour = TVec4(0, 0.3f, 0.1f, 0);
    mStar->params.matrix.Scale(1.2f);
    mMarker = TSprite::Create(1000);
    MakeOpenImages();
}

WndLevelSelectorX::~WndLevelSelectorX() {
    // The script bindings and the task both lead back to this window, so they are cut before
    // anything else is torn down. A registered task is deleted only when RemoveRestoreTask answers
    // true; otherwise it is left alone.
    mBindings->Revoke();
    mRefreshTask->Detach();
    if (mRefreshTaskOwned) {
        delete mRefreshTask;
    } else if (TPlatform* platform = TPlatform::GetInstance()) {
        if (platform->RemoveRestoreTask(mRefreshTask)) delete mRefreshTask;
    }
}

// The tick time is shared by all selectors, so without a reset a new one would count the time
// since the last tick of an earlier one and could jump if it were scrolling.
void WndLevelSelectorX::ResetTickTime() {
    gLastTickTime = 0;
    gLastTickTimeSet = false;
}

void WndLevelSelectorX::SaveUserData() {
    if (GameUserData* record = UserData()) UserProfiles::Instance().SaveUserData(*record);
}

void WndLevelSelectorX::MakeOpenImages() {
    mOpenImage = CopyOf(TTexture::Get(TString(kPictures) + "sublevel_open"));
    mOpenImageBig = CopyOf(TTexture::Get(TString(kPictures) + "sublevel_open_big"));
    for (const std::shared_ptr<TTexture>& image : {mOpenImage, mOpenImageBig})
        if (image) Texture::TextureManager::Instance().ApplyColorMatrix(image.get(), WholeOf(*image), mDisabledMatrix);
}

void WndLevelSelectorX::MakeGlow() {
    BaseGame* game = BaseGame::Instance();
    if (!mOpenImage || !game) return;
    std::shared_ptr<TTexture> glow = game->GetGlowTexture(mOpenImage, 8, TVec4(0.8f, 0.4f, 0, 1), 3.2f, 1);
    // The sprite is made once and only its texture is replaced later, because it is already a
    // child of the marker when RestoreGraphics calls this again.
    if (!mGlow) mGlow = TSprite::Create(1);
    mGlow->SetTexture(glow);
}

// ---- set-up

void WndLevelSelectorX::Init(TWindowStyle& style) {
    TWindow::Init(style);
    mMusic = style.GetString("bgm", TString());
    SetLevelSelectorMusic();
    StartAnimation(16, true, true, false);
    // Needed before PostChildrenInit, which takes the map's width from this picture and cuts the
    // first page out of it.
    mBackground = TTexture::Get("common/screens/level_select/background?slow");
}

void WndLevelSelectorX::AddParticles(TLuaTable* entries, const char* format, bool numbered) {
    if (!entries) return;
    int n = 0;
    Tweening::ForEachSubTable(*entries, [&](TLuaTable& entry) {
        // Entries are counted before the file check, so a missing file does not shift the others:
        // without s2.lua, the third entry still loads s3.lua.
        ++n;
        const TString file = numbered ? TString::Format(format, n) : TString(format);
        if (!TFile::Exists(file)) return;
        auto system = std::make_unique<TLuaParticleSystem>();
        system->Reset();
        if (!system->Load(file)) return;
        if (TScript* script = system->GetScript()) script->DoLuaString("gActive = true");
        const TVec3 position(static_cast<float>(entry.GetNumber(1.0, 0)), static_cast<float>(entry.GetNumber(2.0, 0)),
                             0);
        // The three lists grow together and are read with one index. mParticleBases keeps the
        // place on the unscrolled map, while mParticlePositions is that place plus the current
        // offset, as written by ScrollTo.
        mParticles.push_back(std::move(system));
        mParticlePositions.push_back(position);
        mParticleBases.push_back(position);
    });
}

void WndLevelSelectorX::PostChildrenInit(TWindowStyle& style) {
    std::unique_ptr<TLuaTable> shine(style.GetTable("particlesShinePositions"));
    AddParticles(shine.get(), "particlesystems/map/s%d.lua", true);
    std::unique_ptr<TLuaTable> water(style.GetTable("particlesWaterPositions"));
    AddParticles(water.get(), "particlesystems/water/w%d.lua", true);
    std::unique_ptr<TLuaTable> fall(style.GetTable("particlesWaterFallPosition"));
    AddParticles(fall.get(), "particlesystems/waterfall.lua", false);

    mMapRoot = TSprite::Create(0);
    mMapRoot->params.blendMode = kBlendNormal;

    TWindow::PostChildrenInit(style);

    // The constructor made these copies before the style's matrix was known. They are recoloured
    // in place, and before MakeGlow derives the glow from mOpenImage.
    if (std::unique_ptr<TLuaTable> matrix{style.GetTable("sublevelDisabledMatrix")}) {
        mDisabledMatrix.FromTable(*matrix);
        for (const std::shared_ptr<TTexture>& image : {mOpenImage, mOpenImageBig})
            if (image) Texture::TextureManager::Instance().ApplyColorMatrix(image.get(), WholeOf(*image), mDisabledMatrix);
    }

    // Has to precede OfferLevelStory: this gives each sublevel button its ordinary action, which
    // would otherwise overwrite the story action.
    if (std::unique_ptr<TLuaTable> positions{style.GetTable("pos")}) ReadSublevelButtons(positions.get());

    LoadPage(0);
    SetSize(kPageWidth, kScreenHeight);
    if (TWindow* container = FindChild("buttonContainer"))
        container->SetSize(std::max(GetBackgroundWidth(), kPageWidth), kScreenHeight);

    // The marker holds the glow and the star, so both move and hide as one. It stays hidden until
    // PlaceMarker finds an open sublevel to put it on.
    MakeGlow();
    if (mGlow) mMarker->AddChild(mGlow);
    mMarker->AddChild(mStar);
    mMarker->params.blendMode = kBlendAdditive;
    mMarker->params.matrix.Scale(1.25f);
    mMarker->SetVisible(false);
    mMapRoot->AddChild(mMarker);

    if (std::unique_ptr<TLuaTable> images{style.GetTable("posImg")}) ReadLevelImages(images.get());
    if (std::unique_ptr<TLuaTable> labels{style.GetTable("posTxt")}) ReadLevelLabels(labels.get());

    RefreshMinigames();

    if (TModalWindow* modal = GetModalParent()) modal->SetDefaultFocus(this);

    OfferLevelStory();

    RefreshLevelImages();
    // The new-level flag is brought up to date before PlaceMarker, which asks for it when deciding
    // whether the current button sparkles.
    if (GameUserData* record = UserData()) {
        record->UpdateNewLevelFlag();
        SaveUserData();
    }

    PlaceMarker();

    if (QvrButton* play = FindChildButton(this, "btnPlay")) {
        // OfferLevelStory may have put a story action on this button already; the plain play
        // action must not replace it.
        if (!dynamic_cast<LevelButtonOverrideAction*>(play->GetAction(QvrButton::kRelease)))
            play->SetAction(new PlayAction(this), QvrButton::kRelease);
    }
}

// Puts a level's introduction story on both its first button and the play button, so either way in
// shows it. Index 0 means that no story is due. Everything is looked up and checked before the
// first change, so a bad index or a missing button leaves the ordinary actions in place.
void WndLevelSelectorX::OfferLevelStory() {
    GameUserData* record = UserData();
    BaseGame* game = BaseGame::Instance();
    if (!record || !game || record->pendingLevelStory == 0) return;
    const int index = record->pendingLevelStory;
    ActivityManager& activities = game->GetActivityManager();
    if (index < 0 || index >= activities.GetLevelKeyCount()) {
        DebugLog("ERROR: WndLevelSelectorX: the level story due names level %d, outside the levels table", index);
        return;
    }
    const TString key = activities.GetLevelKey(index);
    const ActivityDescription* description = activities.FindDescription(key);
    if (!description) return;
    const int level = description->levelIndex;
    if (level < 0 || level >= kLevelCount) {
        DebugLog("ERROR: WndLevelSelectorX: level \"%s\" is number %d, which has no buttons", key.CStr(), level);
        return;
    }
    QvrButton* first = FindChildButton(this, TString::Format("btn_%i_0", level));
    QvrButton* play = FindChildButton(this, "btnPlay");
    if (!first || !play) return;
    // Each button gets an action object of its own, with the same story, index and starting
    // minigame.
    for (QvrButton* button : {first, play}) {
        auto* action = new LevelButtonOverrideAction(description->GetIntroductionStory(), index);
        action->SetOwner(this);
        action->SetText(description->startingMiniGame);
        button->SetAction(action, QvrButton::kRelease);
    }
    mPendingKey = key;
    mPendingSublevel = 0;
}

void WndLevelSelectorX::ReadSublevelButtons(TLuaTable* positions) {
    GameUserData* record = UserData();
    for (int level = 0; level < kLevelCount; ++level) {
        for (int sublevel = 0; sublevel < kSublevelCount; ++sublevel) {
            const TString name = TString::Format("btn_%i_%i", level, sublevel);
            QvrButton* button = FindChildButton(this, name);
            if (!button) continue;
            const char* suffix = sublevel == 0 ? "_big" : "";
            const int state = record ? record->GetSublevelState(level, sublevel) : 0;
            TString medal;
            // State 5 gives silver and 8 gold; 6 and 7 give silver too, except on the very first
            // button, where they give gold. So state 6 on btn_0_0 loads
            // "sublevel_expert_gold_big", and on btn_0_1 "sublevel_expert_silver". Other states
            // keep the pictures the button already has.
            if (state == 5) {
                medal = "sublevel_expert_silver";
            } else if (state == 8) {
                medal = "sublevel_expert_gold";
            } else if (state == 6 || state == 7) {
                medal = level == 0 && sublevel == 0 ? "sublevel_expert_gold" : "sublevel_expert_silver";
            }
            if (!medal.IsEmpty()) {
                std::shared_ptr<TTexture> picture = TTexture::Get(TString(kPictures) + medal + suffix);
                for (int s = QvrButton::kUp; s <= QvrButton::kDown; ++s) button->SetStateTexture(s, picture);
            }
            button->SetStateTexture(QvrButton::kDisabled, sublevel > 0 ? mOpenImage : mOpenImageBig);
            button->SetAction(new SublevelAction(this, level, sublevel), QvrButton::kRelease);
            if (std::unique_ptr<TLuaTable> at{positions->GetTable(name.CStr())})
                button->SetPosition(TruncateToInt(at->GetNumber("x", 0)), TruncateToInt(at->GetNumber("y", 0)));
            const bool open = record && record->IsSublevelOpen(level, sublevel);
            button->SetEnabled(open);
            // Later buttons overwrite earlier ones, so the current button ends up as the last open
            // one in level, then sublevel order: with btn_0_0 to btn_1_2 open it is btn_1_2.
            if (open) mCurrentButton = button;
        }
    }
}

TString WndLevelSelectorX::CityNameLabel(int level) {
    if (level < 0 || level >= kLevelCount) return TString();
    constexpr size_t kPrefix = sizeof("level_") - 1;
    // Skips the six characters of "level_" and puts the rest behind the new prefix, so "level_abc"
    // would give "level_name_abc". Each entry of kLevelNames must therefore start with that
    // prefix; an index outside the table gives an empty label.
    return TString("level_name_") + (kLevelNames[level] + kPrefix);
}

void WndLevelSelectorX::ReadLevelImages(TLuaTable* positions) {
    for (int i = 0; i < kLevelCount; ++i) {
        const TString name = TString(kPictures) + kLevelNames[i];
        std::shared_ptr<TTexture> texture = TTexture::Get(name);
        // A level without a picture gets no entry in mLevelSpriteByLevel, so RefreshLevelImages
        // never meets it.
        if (!texture) continue;
        std::shared_ptr<TSprite> sprite = TSprite::Create(i + 10, texture);
        sprite->params.flags |= TDrawParams::kRegistration;
        if (std::unique_ptr<TLuaTable> at{positions->GetTable(kLevelNames[i])})
            sprite->params.SetPosition(
                TVec2(static_cast<float>(Coordinate(*at, "x")), static_cast<float>(Coordinate(*at, "y"))));
        mLevelSprites.push_back(sprite);
        mLevelSpriteByLevel[i] = sprite;
        mLevelImageNames[i] = name;
        mMapRoot->AddChild(sprite);
    }
}

void WndLevelSelectorX::ReadLevelLabels(TLuaTable* labels) {
    // Box size, font size and font are shared by all labels; only text and position come from the
    // level's own entry. A level without an entry gets no label.
    const int w = TruncateToInt(labels->GetNumber("w", 0));
    const int h = TruncateToInt(labels->GetNumber("h", 0));
    const int size = TruncateToInt(labels->GetNumber("size", 0));
    const TString font = labels->GetString("font", "fonts/arial_rounded.mvec");
    for (int i = 0; i < kLevelCount; ++i) {
        std::unique_ptr<TLuaTable> entry(labels->GetTable(kLevelNames[i]));
        if (!entry) continue;
        std::shared_ptr<TextSprite> text = TextSprite::Create(i + 10, w, h, 5, font);
        text->SetText(Localised(entry->GetString("label")));
        text->params.SetPosition(
            TVec2(static_cast<float>(Coordinate(*entry, "x")), static_cast<float>(Coordinate(*entry, "y"))));
        text->SetFontSize(size);
        text->SetColor(TVec4(1, 1, 1, 1));
        text->Render();
        // Kept besides the sprite tree so that RestoreGraphics can render the texts again.
        mLevelLabels.push_back(text);
        mMapRoot->AddChild(text);
    }
}

// ---- refreshing

void WndLevelSelectorX::RefreshLevelImages() {
    GameUserData* record = UserData();
    for (auto& [level, sprite] : mLevelSpriteByLevel) {
        bool anyOpen = false;
        for (int s = 0; s < kSublevelCount; ++s) anyOpen = anyOpen || (record && record->IsSublevelOpen(level, s));
        // The original is fetched by name each time because the sprite may be carrying a grey
        // copy. This lets a level regain its colours as soon as one of its sublevels opens.
        std::shared_ptr<TTexture> own = TTexture::Get(mLevelImageNames[level]);
        if (!own) continue;
        if (anyOpen) {
            sprite->SetTexture(own);
            continue;
        }
        std::shared_ptr<TTexture> grey = CopyOf(own);
        if (!grey) continue;
        ColorMatrix matrix;
        // Saturation 0 leaves only shades of grey. It is applied to a fresh copy, never to the
        // picture itself.
        matrix.Saturate(0);
        Texture::TextureManager::Instance().ApplyColorMatrix(grey.get(), WholeOf(*grey), matrix);
        sprite->SetTexture(grey);
    }
}

void WndLevelSelectorX::RefreshSublevelButtons() {
    GameUserData* record = UserData();
    // Cleared first, so a button that has closed since the last pass cannot remain the current
    // one.
    mCurrentButton = nullptr;
    for (int level = 0; level < kLevelCount; ++level) {
        for (int sublevel = 0; sublevel < kSublevelCount; ++sublevel) {
            QvrButton* button = FindChildButton(this, TString::Format("btn_%i_%i", level, sublevel));
            if (!button) continue;
            const bool open = record && record->IsSublevelOpen(level, sublevel);
            button->SetEnabled(open);
            if (open) mCurrentButton = button;
        }
    }
    PlaceMarker();
}

void WndLevelSelectorX::PlaceMarker() {
    if (!mCurrentButton) return;
    const TRect r = mCurrentButton->GetRect();
    const float cx = static_cast<float>(r.left) + static_cast<float>(r.right - r.left) / 2.0f;
    const float cy = static_cast<float>(r.top) + static_cast<float>(r.bottom - r.top) / 2.0f;
    // The marker hangs under the map root, which ScrollTo moves by the same offset as the button
    // container, so button coordinates can be used unchanged. The marker sits 25 pixels right of
    // and below the button's centre.
    mMarker->params.SetPosition(TVec2(cx + 25, cy + 25));
    mMarker->SetVisible(true);
    // Brings the button to the middle of the view. With a view 800 wide and a button 60 wide at
    // 1000, the offset is 400 - 30 - 1000 = -630, and the button then spans 370 to 430. ScrollTo
    // limits this near the map's ends.
    ScrollTo(mViewWidth / 2 - (r.right - r.left) / 2 - r.left);
    GameUserData* record = UserData();
    if (record && record->IsNewLevelUnlocked()) mCurrentButton->SetParticleSystem(kCurrentSparkle);
}

void WndLevelSelectorX::RestoreGraphics() {
    if (mMapRoot)
        for (const auto& [page, sprite] : mPages) mMapRoot->RemoveChild(sprite);
    // LoadPage skips pages listed here, so the list must be empty before ScrollTo cuts the visible
    // ones again at the unchanged offset.
    mPages.clear();
    ScrollTo(GetScrollX());
    RefreshLevelImages();
    // MakeOpenImages creates new textures. The glow, which is derived from one of them, and the
    // disabled pictures of the buttons must therefore be renewed afterwards, or they would still
    // use the old ones.
    MakeOpenImages();
    MakeGlow();
    for (int level = 0; level < kLevelCount; ++level)
        for (int sublevel = 0; sublevel < kSublevelCount; ++sublevel)
            if (QvrButton* button = FindChildButton(this, TString::Format("btn_%i_%i", level, sublevel)))
                button->SetStateTexture(QvrButton::kDisabled, sublevel > 0 ? mOpenImage : mOpenImageBig);
    for (const std::shared_ptr<TextSprite>& label : mLevelLabels) {
        label->SetColor(TVec4(1, 1, 1, 1));
        label->Render();
    }
}

// ---- scrolling

int WndLevelSelectorX::GetBackgroundWidth() const {
    return mBackground ? static_cast<int>(mBackground->GetWidth()) : 0;
}

std::shared_ptr<TSprite> WndLevelSelectorX::GetArrowPicture() const {
    return mArrowSprite ? mArrowSprite->GetSprite() : nullptr;
}

int WndLevelSelectorX::GetScrollX() const {
    // The container's left, or the map root's while there is none.
    for (TWindow* child : GetChildren())
        if (child->Name() == "buttonContainer") return child->Left();
    return mMapRoot ? static_cast<int>(mMapRoot->params.GetPosition().x) : 0;
}

// Sets only the direction; OnTaskAnimate does the moving until a key release or the end of the map
// clears it. The arrow comes back when ScrollTo reaches the left end.
void WndLevelSelectorX::ScrollForward() {
    mScrollDirection = 1;
    mArrowVisible = false;
}

void WndLevelSelectorX::ScrollTo(int x) {
    // Offsets run from 0 at the left end down to this negative value at the right end: a view of
    // 800 over a background of 2000 gives -1200.
    const int min = mViewWidth - GetBackgroundWidth();
    if (x <= min) {
        x = min;
        mScrollDirection = 0;
    }
    // Tested second on purpose: with a background narrower than the view, min is positive and the
    // first test sets x to it, so this one brings it back to 0. Both scroll buttons are then
    // hidden.
    if (x >= 0) {
        x = 0;
        mScrollDirection = 0;
        mArrowVisible = true;
    }
    SetWindowVisible(min < x, FindChild("btnNext"));
    SetWindowVisible(x < 0, FindChild("btnBack"));
    // Loads the pages under the left and right edges of the view. One and a half pages into the
    // map these are pages 1 and 2; at offset 0 they are 0 and 1, so the next page is ready before
    // it shows.
    LoadPage(-x / kPageWidth);
    LoadPage((mViewWidth - x) / kPageWidth);
    if (TWindow* container = FindChild("buttonContainer")) container->SetPosition(x, 0);
    if (mMapRoot) mMapRoot->params.SetPosition(TVec2(static_cast<float>(x), mMapRoot->params.GetPosition().y));
    if (mArrowLayer) mArrowLayer->params.SetPosition(TVec2(static_cast<float>(x), 0));
    // Computed from the base position each time rather than moved by a difference, so repeated
    // scrolling adds up no error.
    for (size_t i = 0; i < mParticles.size(); ++i)
        mParticlePositions[i] = TVec3(mParticleBases[i].x + static_cast<float>(x), mParticleBases[i].y,
                                      mParticleBases[i].z);
}

void WndLevelSelectorX::LoadPage(int page) {
    const int width = GetBackgroundWidth();
    // Rounds up, so a background two and a half pages wide has three pages, the last only half as
    // wide. Page numbers outside that range and pages already cut are ignored, which lets ScrollTo
    // ask on every step.
    const int pages = (width + kPageWidth - 1) / kPageWidth;
    if (!mBackground || !mMapRoot || page < 0 || page >= pages || mPages.count(page)) return;
    const int pageWidth = std::min(width - kPageWidth * page, kPageWidth);
    std::shared_ptr<TTexture> cut = TTexture::CreateRenderTarget(pageWidth, kScreenHeight, true);
    if (!cut) return;
    const TRect source(kPageWidth * page, 0, kPageWidth * page + pageWidth, kScreenHeight);
    mBackground->CopyTo(0, 0, &source, cut.get());
    std::shared_ptr<TSprite> sprite = TSprite::Create(0, cut);
    sprite->params.flags |= TDrawParams::kRegistration;
    sprite->params.SetPosition(TVec2(static_cast<float>(kPageWidth * page), 0));
    mMapRoot->AddChild(sprite);
    mPages[page] = sprite;
}

void WndLevelSelectorX::SetLevelSelectorMusic() {
    if (BaseGame* game = BaseGame::Instance()) game->GetBGMManager().SetSound(mMusic);
}

// ---- ticks, drawing, input

void WndLevelSelectorX::FirstTickPopUps() {
    // Each pop-up is marked in the record and saved right after its dialog, so it does not come
    // again on the next visit. The arrow is built only together with the welcome, which is why the
    // other methods test for it.
    GameUserData* record = UserData();
    if (!record) return;
    // A new garment is told once; the reminder on the map keeps it in mind
    // until the dress-up screen is visited.
    if (record->newGarmentPending == kGarmentNew) {
        DoModalScript("dialogs/playcustomization.lua");
        record->newGarmentPending = kGarmentTold;
        SaveUserData();
    }
    if (record->levelSelectorWelcomeShown == 0) {
        DoModalScript("wndlevelselectorwelcome.lua");
        record->levelSelectorWelcomeShown = 1;
        SaveUserData();
        CreateAnimatorFromScript(mArrowAnimator, mArrowSprite, "scripts/styles/animatedarrows.lua",
                                 "LevelSelectorArrow",
                                 TTexture::Get("common/stations/overlays/arrow_level_selector"), 80, 110);
        if (mArrowAnimator) {
            mArrowAnimator->SetRepeatCount(0);
            mArrowAnimator->GotoFrame(0);
            mArrowAnimator->Play();
        }
        if (mArrowSprite && mArrowSprite->GetSprite()) {
            mArrowSprite->GetSprite()->SetVisible(true);
            // It points at the first level, so it travels with the map.
            mArrowLayer = TSprite::Create(0);
            mArrowLayer->AddChild(mArrowSprite->GetSprite());
            mArrowLayer->params.SetPosition(TVec2(static_cast<float>(GetScrollX()), 0));
        }
    }
}

bool WndLevelSelectorX::OnTaskAnimate() {
    TWindowManager* wm = GetWindowManager();
    if (wm) {
        wm->SetFocus(this);
        wm->Invalidate();
    }
    if (mFirstTick) {
        // Cleared before the dialogs open, so a tick arriving while one is up cannot open them
        // again.
        mFirstTick = false;
        FirstTickPopUps();
    }
    if (!mPendingReminders.empty()) ShowNextReminder();
    // One that is not built in leaves the selector running.
    if (!mPendingMinigame.IsEmpty() && LaunchPendingMinigame()) return false;
    // One degree per tick for the star and five for the glow's phase. The glow's alpha swings
    // between 0.5 and 1, one full pulse taking 72 ticks, about 1.15 seconds at 16 ms each.
    mStar->params.matrix.Rotate(0.017453292f);
    mGlowPhase += 0.08726647f;
    if (mGlow) mGlow->params.alpha = (std::sin(mGlowPhase) + 1.0f) * 0.25f + 0.5f;

    const int now = AnimationTime();
    if (mMapRoot && mScrollDirection != 0) {
        const int elapsed = gLastTickTimeSet ? now - gLastTickTime : 0;
        // The map moves 0.625 pixels per millisecond, 10 in a 16 ms tick, so a late tick makes a
        // longer step instead of slowing the scroll. Going forward lowers the offset.
        const int step = static_cast<int>(elapsed * 0.0625 * 10);
        ScrollTo(GetScrollX() + (mScrollDirection == 1 ? -step : step));
    }
    // Stored on ticks without scrolling as well; otherwise the first step of a scroll would cover
    // all the idle time before it.
    gLastTickTime = now;
    gLastTickTimeSet = true;
    for (const std::unique_ptr<TLuaParticleSystem>& system : mParticles) system->Update(16);
    if (mArrowAnimator) mArrowAnimator->Update();
    return true;
}

void WndLevelSelectorX::Draw() {
    TWindow::Draw();
    TRenderer* renderer = TRenderer::Peek();
    if (!renderer) return;
    // 2D mode is begun here only if the renderer is not in it already. Later draws cover earlier
    // ones, so the particles lie over the map and the arrow over both.
    Draw2dScope scope(!renderer->IsIn2d() && renderer->Begin2d());
    if (mMapRoot) mMapRoot->Draw(TDrawParams(), -1);
    for (size_t i = 0; i < mParticles.size(); ++i) mParticles[i]->Draw(mParticlePositions[i]);
    if (mArrowLayer && mArrowVisible) mArrowLayer->Draw(TDrawParams(), -1);
}

bool WndLevelSelectorX::OnMessage(TMessage* message) {
    if (!message || message->type != kSparkleMessage) return false;
    if (mCurrentButton) mCurrentButton->SetParticleSystem(kCurrentSparkle);
    return true;
}

bool WndLevelSelectorX::OnKeyDown(int keyByte, int modifiers) {
    // Windows get the key's low byte; the arrows are negative engine codes.
    const int key = static_cast<signed char>(keyByte & 0xff);
    const bool ctrl = (modifiers & kCtrl) != 0;
    if (ctrl && (modifiers & kShift) && (key == 'C' || key == 'c')) {
        CheatMode::Instance().Toggle();
        return true;
    }
    // Must be tested before the plain arrows, or Ctrl with the right arrow would scroll the map
    // instead of opening a sublevel.
    if (CheatMode::Instance().IsActive() && ctrl && (key == kKeyUp || key == kKeyRight)) {
        GameUserData* record = UserData();
        if (record && key == kKeyUp) {
            record->UnlockAll();
            // The record's own slots hold only the first minigames.
            if (BaseGame* game = BaseGame::Instance())
                for (int i = 0; i < game->GetActivityManager().GetMinigameCount(); ++i)
                    if (record->GetMinigameUnlocked(i) == 0) record->SetMinigameUnlocked(i, 1);
            // The minigames past the record's slots are saved with it.
            SaveUserData();
            RefreshMinigames();
        } else if (record) {
            record->OpenNextLockedSublevel(std::clamp(record->highestLevel, 0, kLevelCount - 1));
        }
        // Recomputes the current button too, so the marker and the view jump to the last sublevel
        // now open.
        RefreshSublevelButtons();
        RefreshLevelImages();
        if (key == kKeyUp)
            if (QvrButton* dressUp = FindChildButton(this, "CustomizeVezaGame")) dressUp->SetEnabled(true);
        return true;
    }
    if (key == kKeyRight) {
        ScrollForward();
        return true;
    }
    if (key == kKeyLeft) {
        ScrollBack();
        return true;
    }
    return false;
}

bool WndLevelSelectorX::OnKeyUp(int keyByte) {
    const int key = static_cast<signed char>(keyByte & 0xff);
    // Releasing either arrow stops the map, whichever direction it was moving in.
    if (key != kKeyRight && key != kKeyLeft) return false;
    StopScroll();
    return true;
}

}  // namespace QVR::Core
