/*
 * Keeps ten numbered badge sprites and draws them over the queued walk destinations. Run fills the
 * list, first from the constructor and later when the platform runs its restore tasks. Draw reads
 * the requests from the walk controller each time, so no copy of the queue has to be kept in step.
 * The platform is given a plain pointer to this object, which the destructor takes back.
 */
#include "game/spa/props/DestinationHighlighter.h"

#include "base/TPlatform.h"
#include "game/core/entities/Entity.h"
#include "game/core/navigation/WalkController.h"
#include "game/spa/level/SpaHost.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::Tovereld2 {

namespace {
const TVec4 kBlack(0, 0, 0, 1);
}

DestinationHighlighter::DestinationHighlighter(Core::WalkController* walkController, const TString& textureName)
    : mWalkController(walkController), mTextureName(textureName) {
    Run();
    if (TPlatform* platform = TPlatform::GetInstance()) {
        platform->AddRestoreTask(this);
        mRegistered = true;
    }
}

DestinationHighlighter::~DestinationHighlighter() {
    if (!mRegistered) return;
    if (TPlatform* platform = TPlatform::GetInstance()) platform->RemoveRestoreTask(this);
}

bool DestinationHighlighter::Run() {
    mBadges.clear();
    SpaHost* host = SpaHost::Get();
    // The list gets ten entries even without a running activity, null ones then, so Draw can index
    // it with each i below kBadges.
    for (int n = 1; n <= kBadges; ++n)
        mBadges.push_back(host ? host->CreateNumberedTexture(mTextureName, n, kBlack) : nullptr);
    return true;
}

std::shared_ptr<TSprite> DestinationHighlighter::GetBadge(int n) const {
    return n >= 1 && n <= static_cast<int>(mBadges.size()) ? mBadges[static_cast<size_t>(n - 1)] : nullptr;
}

void DestinationHighlighter::Draw() {
    if (!mWalkController) return;
    SpaHost* host = SpaHost::Get();
    const TDrawParams view = host ? host->GetViewTransform() : TDrawParams();
    Core::CursorList<Core::WalkRequest>& requests = mWalkController->GetRequests();
    // Every request counts, with or without an entity, so a badge shows the
    // destination's place in the queue.
    int i = 0;
    // First and Next move a cursor kept in the list itself, so nothing inside the loop may walk
    // the same list.
    for (Core::WalkRequest* request = requests.First(); !requests.AtEnd() && i < kBadges;
         request = requests.Next(), ++i) {
        // Workers queue the destination entity itself as the request id.
        auto* entity = reinterpret_cast<Core::Entity*>(request->id);
        const std::shared_ptr<TSprite>& badge = mBadges[static_cast<size_t>(i)];
        if (!entity || !badge) continue;
        const std::shared_ptr<TSprite> sprite = entity->GetSprite();
        const std::shared_ptr<TTexture> texture = sprite ? sprite->GetTexture() : nullptr;
        const unsigned w = texture ? texture->GetWidth() : 0;
        const unsigned h = texture ? texture->GetHeight() : 0;
        const TVec3 at = entity->GetPosition();
        // For a picture 100 wide and 95 high the badge goes to x + 40 and y - 95 + 9, as h / 10 is
        // a whole-number division. Without a picture it lands on the entity's position.
        badge->params.SetPosition(TVec2(at.x + static_cast<float>(w) / 2.5f,
                                        at.y - static_cast<float>(h) + static_cast<float>(h / 10)));
        badge->Draw(view, -1);
    }
}

}  // namespace QVR::Tovereld2
