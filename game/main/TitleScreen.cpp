/*
 * Keeps a window's picture, children and volume sliders in step with the screen aspect and the
 * sound manager. Init fetches the picture, then PostChildrenInit notes where each child stands and
 * runs the first Layout. Draw compares the cached mScale and mOffset with the shared ScreenAspect,
 * so a change of aspect is picked up at the next frame. Sliders take their group's volume once at
 * the start and write it back through OnMessage.
 */
#include "game/main/TitleScreen.h"

#include <cmath>

#include "game/core/ScreenAspect.h"
#include "game/core/SoundGroups.h"
#include "game/core/WidescreenBorders.h"
#include "graphics/TDrawParams.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "gui/TMessage.h"
#include "gui/TSlider.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowStyle.h"
#include "sound/TSoundManager.h"

using namespace QVR::Core;

const TWindowClass TitleScreen::kClass{&TitleScreen::Create};
TWindow* TitleScreen::Create() { return new TitleScreen(); }

TitleScreen::TitleScreen() = default;
TitleScreen::~TitleScreen() = default;

void TitleScreen::Init(TWindowStyle& style) {
    TWindow::Init(style);
    const TString background = style.GetString("background", "");
    if (!background.IsEmpty()) mBackground = TTexture::Get(background);
}

void TitleScreen::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    for (TWindow* child : GetChildren()) {
        // Must be noted before Layout moves the child. Layout starts from this value and not from
        // Left(), so repeated layouts do not add up their shifts.
        mHomeX[child->GetId()] = child->Left();
        // Sliders named after a sound group start at the group's volume.
        TSoundManager* sound = TSoundManager::GetInstance();
        const int group = SoundGroups::Instance().GetId(child->Name());
        if (sound && group >= 0 && child->IsKindOf(&TSlider::kClass))
            static_cast<TSlider*>(child)->SetValue(sound->GetGroupVolume(group), true);
    }
    mScale = 1.0f;
    mOffset = 0;
    Layout();
}

void TitleScreen::Layout() {
    const ScreenAspect& aspect = ScreenAspect::Instance();
    mScale = aspect.scale;
    mOffset = aspect.offset;
    mBorders.reset();
    if (mScale < 1.0f) mBorders = std::make_unique<WidescreenBorders>(mOffset);
    for (TWindow* child : GetChildren()) {
        const auto home = mHomeX.find(child->GetId());
        if (home == mHomeX.end()) continue;
        // The child's centre moves with the squeezed picture; its size stays.
        const float centre = static_cast<float>(home->second) + static_cast<float>(child->Width()) * 0.5f;
        // Rounds to the nearest pixel. With scale 0.75, offset 100, home x 200 and width 101, the
        // centre 250.5 becomes 188, and 188 + 100 - 50 places the child at 238.
        const int x = static_cast<int>(std::floor(mScale * centre + 0.5f)) + mOffset - child->Width() / 2;
        child->SetPosition(x, child->Top());
    }
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
}

void TitleScreen::Draw() {
    const ScreenAspect& aspect = ScreenAspect::Instance();
    if (aspect.scale != mScale || aspect.offset != mOffset) Layout();
    TRenderer* renderer = TRenderer::Peek();
    if (!renderer) return;
    // A 2D pass the caller already opened is left open; only one begun here is ended below.
    const bool began = !renderer->IsIn2d() && renderer->Begin2d();
    if (mBorders) mBorders->Draw();
    if (mBackground) {
        TDrawParams params(TVec2(static_cast<float>(mOffset), 0), 1.0f, 1.0f, TDrawParams::kRegistration);
        params.matrix.Scale(mScale, 1.0f);
        mBackground->Draw(params);
    }
    if (began) renderer->End2d();
}

bool TitleScreen::OnMessage(TMessage* message) {
    if (message->type != TMessage::kSliderValChanged) return false;
    const int group = SoundGroups::Instance().GetId(message->name);
    TWindow* slider = FindChild(message->name, 1);
    TSoundManager* sound = TSoundManager::GetInstance();
    // The cast below needs a real slider: a name outside the sound groups or another kind of
    // window returns false, with no volume changed.
    if (group < 0 || !slider || !slider->IsKindOf(&TSlider::kClass) || !sound) return false;
    sound->SetGroupVolume(group, static_cast<TSlider*>(slider)->GetValue());
    return true;
}
