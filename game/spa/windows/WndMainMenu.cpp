#include "game/spa/windows/WndMainMenu.h"

#include "base/TString.h"
#include "fs/TFile.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/object/BGMManager.h"
#include "game/core/object/BaseGame.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/scripting/GuiScript.h"
#include "game/core/widgets/QvrText.h"
#include "game/core/widgets/WindowHelpers.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TRenderer.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowStyle.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

namespace QVR::Tovereld2 {

const TWindowClass WndMainMenu::kClass{&WndMainMenu::Create};

TWindow* WndMainMenu::Create() { return new WndMainMenu(); }

namespace {
const Core::GameWindowClass kBind("WndMainMenu", &WndMainMenu::kClass);
constexpr int kFrameMs = 16;
constexpr int kNameFontSize = 30;
}  // namespace

WndMainMenu::WndMainMenu() : mBindings(std::make_unique<TLuaBindings>()) {
    if (TScript* script = Core::GetGuiScript()) {
        mBindings->Global(script->GetState(), "SetWelcomeName", this, &WndMainMenu::SetWelcomeName);
        mBindings->Global(script->GetState(), "PositionWindowMainMenu", this, &WndMainMenu::PositionWindowMainMenu);
    }
    for (int n = 1;; ++n) {
        const TString file = TString::Format("%s_%i%s", "particlesystems/bubble_particle", n, ".lua");
        if (!TFile::Exists(file)) break;
        auto system = std::make_unique<TLuaParticleSystem>();
        system->Load(file);
        if (TScript* script = system->GetScript())
            script->DoLuaString(TString::Format("pScale:Init(fScale * %.2f);", 1.0));
        mBubbles.push_back(std::move(system));
    }
}

WndMainMenu::~WndMainMenu() = default;

void WndMainMenu::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    StartAnimation(kFrameMs, true, true, false);
    // The name shows at once, also behind a dialog queued below, which holds
    // the animation that keeps it up to date.
    SetWelcomeName();
    if (Core::BaseGame* game = Core::BaseGame::Instance()) game->GetBGMManager().SetSound(style.GetString("bgm", ""));
    // A damaged save is told before anything else, then a name is asked for
    // while nobody plays; one command, so the second waits for the first.
    Core::UserProfiles& profiles = Core::UserProfiles::Instance();
    TString dialogs;
    if (profiles.TakeProgressNoticeDue()) dialogs += TString("DoModal('") + kProgressNoticeDialog + "');";
    if (profiles.UserCount() == 0) dialogs += "DoModal('scripts/windows/dialogs/requestname.lua');";
    if (dialogs.IsEmpty()) return;
    if (TScript* script = Core::GetGuiScript())
        script->DoLuaString(TString("tempFunction = function()\t") + dialogs +
                            "end;table.insert(gCommandQueue, tempFunction);");
}

bool WndMainMenu::OnTaskAnimate() {
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
    for (auto& bubble : mBubbles) bubble->Update(kFrameMs);
    SetWelcomeName();
    return true;
}

void WndMainMenu::Draw() {
    TRenderer* renderer = TRenderer::Peek();
    if (!renderer) return;
    const bool began = !renderer->IsIn2d() && renderer->Begin2d();
    for (auto& bubble : mBubbles) bubble->Draw(TVec3(0, 0, 1));
    if (began) renderer->End2d();
}

void WndMainMenu::SetWelcomeName() {
    Core::QvrText* text = Core::FindChildWindow<Core::QvrText>(this, "txtPlayerName");
    if (!text) return;
    std::shared_ptr<Core::TextSprite> sprite = text->GetSprite();
    if (!sprite) return;
    const TString& name = Core::UserProfiles::Instance().GetCurrentUser();
    // Every tick asks again; a name already fitted into this text is left
    // as it is instead of being laid out anew.
    if (text == mFittedText && name == mFittedName && text->GetFullText() == name) return;
    int size = kNameFontSize;
    text->SetFontSize(size);
    text->SetText(name);
    // The lines are counted by laying the text out, as drawing would.
    sprite->Render();
    while (text->GetLineCount() > 1 && size > kMinNameFontSize) {
        text->SetFontSize(--size);
        sprite->Render();
    }
    mFittedText = text;
    mFittedName = name;
}

void WndMainMenu::PositionWindowMainMenu(TLuaTable* table) {
    if (!table) return;
    TWindowStyle style(table);
    TWindow* window = Core::FindChildWindow(Core::GetRootWindow(), style.GetString("name", ""));
    if (window) Core::SetWindowPositionFromTable(window, style);
}

}  // namespace QVR::Tovereld2
