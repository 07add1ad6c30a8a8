/*
 * Bakes a picture and a number into a render target and keeps that image renewable.
 * CreateNumberedTexture makes the target, draws it and hands it to a new badge. The badge
 * registers a restore task that calls Redraw, which gets the picture by name again and repeats the
 * same drawing into the badge's current texture. Badge and task point at each other with raw
 * pointers, so whichever is destroyed first clears the other's pointer.
 */
#include "game/core/drawing/NumberedTexture.h"

#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "graphics/TTexture.h"
#include "text/TTextGraphic.h"

namespace QVR::Core {

namespace {

constexpr const char* kFont = "fonts/arial.mvec";
// Centred both ways.
constexpr uint32_t kCentred = TTextGraphic::kAlignCentre | TTextGraphic::kAlignMiddle;

// The picture copied into the target and the number drawn over it.
void DrawBadge(TTexture& source, const std::shared_ptr<TTexture>& target, int number, const TVec4& colour) {
    const int width = static_cast<int>(source.GetWidth());
    const int height = static_cast<int>(source.GetHeight());
    source.CopyTo(0, 0, nullptr, target.get());
    // The text box is the whole picture and the letters follow its height: a picture 50 high gets
    // size 40. The graphic is freed on leaving, as the pixels stay in the target.
    std::unique_ptr<TTextGraphic, void (*)(TTextGraphic*)> text(
        TTextGraphic::Create(TString::Format("%i", number), width, height, kCentred, kFont,
                             static_cast<int>(0.8 * height), colour),
        &TTextGraphic::Delete);
    if (!text) return;
    text->SetCompositeReplace();
    text->DrawWithParams(TRect(0, 0, width, height), 1.0f, 0, 1.0f, target);
}

}  // namespace

NumberBadgeRefreshTask::~NumberBadgeRefreshTask() {
    // The list may go first (at shutdown): the badge must not reach back.
    if (mBadge) mBadge->mRefreshTask = nullptr;
}

bool NumberBadgeRefreshTask::Run() {
    // False tells the list to drop the task once its badge is gone.
    if (!mBadge) return false;
    mBadge->Redraw();
    return true;
}

NumberBadge::NumberBadge(const TString& textureName, int number, const TVec4& colour)
    : TSprite(0), mTextureName(textureName), mNumber(number), mColour(colour) {
    mRefreshTask = new NumberBadgeRefreshTask(this);
    if (TPlatform* platform = TPlatform::GetInstance()) platform->AddRestoreTask(mRefreshTask);
    else mOwnsRefreshTask = true;
}

NumberBadge::~NumberBadge() {
    NumberBadgeRefreshTask* task = mRefreshTask;
    // Null when the task was destroyed first; there is nothing left to unlist.
    if (!task) return;
    // Cut before anything else, because a task that cannot be removed now stays listed and would
    // otherwise redraw a destroyed badge.
    task->mBadge = nullptr;
    if (mOwnsRefreshTask) {
        delete task;
    } else if (TPlatform* platform = TPlatform::GetInstance()) {
        // Outside a pass the task leaves at once; during one the list drops
        // it when it next runs it.
        TTaskList& list = platform->GetRestoreTaskList();
        if (!list.IsIterating() && list.Remove(task)) delete task;
    }
}

bool NumberBadge::Redraw() {
    std::shared_ptr<TTexture> source = TTexture::Get(mTextureName);
    std::shared_ptr<TTexture> target = GetTexture();
    if (!source || !target) return false;
    DrawBadge(*source, target, mNumber, mColour);
    return true;
}

std::shared_ptr<TSprite> CreateNumberedTexture(const TString& textureName, int number, const TVec4& colour) {
    std::shared_ptr<TTexture> source = TTexture::Get(textureName);
    if (!source) {
        DebugLog("CreateNumberedTexture: no picture \"%s\"; no badge %d", textureName.CStr(), number);
        return nullptr;
    }
    const int width = static_cast<int>(source->GetWidth());
    const int height = static_cast<int>(source->GetHeight());
    std::shared_ptr<TTexture> target = TTexture::CreateRenderTarget(width, height, true);
    if (!target) {
        DebugLog("CreateNumberedTexture: could not make a %dx%d render target for \"%s\"", width, height,
                 textureName.CStr());
        return nullptr;
    }
    DrawBadge(*source, target, number, colour);
    // std::make_shared could not reach the private constructor. The target has to be set right
    // after, since Redraw fetches it through GetTexture.
    std::shared_ptr<NumberBadge> badge(new NumberBadge(textureName, number, colour));
    badge->SetTexture(target);
    return badge;
}

}  // namespace QVR::Core
