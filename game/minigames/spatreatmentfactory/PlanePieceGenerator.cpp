/*
 * Hands out plane pieces from a limited stock and takes them back. A press on the box creates a
 * piece, counts it in mTaken and lists it in mPieces; TakeBack reverses this when a piece is given
 * back or when Update finds it past the screen's edge. SendAway only starts the pieces sliding, so
 * the count falls later, through Update.
 */
#include "game/minigames/spatreatmentfactory/PlanePieceGenerator.h"

#include <algorithm>

#include "game/minigames/spatreatmentfactory/PlanePiece.h"
#include "graphics/TSprite.h"
#include "gui/TWindow.h"

namespace QVR::SpaTreatmentFactory {

// The margin is one full width. With width 80, a line moving right loses the entity once x exceeds
// kScreenWidth + 80, a line moving left once x is below -80. A lineX of 0 matches neither side.
bool IsOffLine(float x, int width, float lineX) {
    const float w = static_cast<float>(width);
    return (lineX > 0.0f && x - w > FactoryHost::kScreenWidth) || (lineX < 0.0f && x + w < 0.0f);
}

PlanePieceGenerator::PlanePieceGenerator(FactoryHost& host, const TString& texture, const TString& pieceTexture,
                                         std::vector<FactoryHost::Polygon> polygons, int32_t maxNumber)
    : Core::Entity(TSprite::Create(1, host.GetTexture(texture))),
      mHost(host),
      mPolygons(std::move(polygons)),
      mMaxNumber(maxNumber),
      mPieceTexture(pieceTexture) {
    SetZ(10);
    UpdateAlpha();
}

PlanePieceGenerator::~PlanePieceGenerator() = default;

void PlanePieceGenerator::SetPiecePhysics(float friction, float restitution, float density) {
    mHasPhysics = true;
    mFriction = friction;
    mRestitution = restitution;
    mDensity = density;
}

// With mMaxNumber 3, the third piece taken fades the box to 0.3 and the first one returned
// restores it.
void PlanePieceGenerator::UpdateAlpha() { GetSprite()->params.alpha = mTaken == mMaxNumber ? 0.3f : 1.0f; }

void PlanePieceGenerator::AddTaken(int32_t n) {
    mTaken += n;
    UpdateAlpha();
}

bool PlanePieceGenerator::OnMouseDownOwn(const TPoint& point) {
    if (!HitTest(point, GetParentWorldTransform(), -1)) return false;
    if (mTaken >= mMaxNumber || mDisabled) {
        mHost.TutorialEvent(72);
        return true;
    }
    AddTaken(1);
    auto* piece = new PlanePiece(mHost, this, mPieceTexture, mPolygons);
    piece->SetSize(static_cast<unsigned>(static_cast<float>(piece->GetWidth()) * 0.8f),
                   static_cast<unsigned>(static_cast<float>(piece->GetHeight()) * 0.8f));
    if (mHasPhysics) piece->SetPhysics(mFriction, mRestitution, mDensity);
    piece->SetPosition(GetPosition());
    piece->CreateBody();
    mHost.AddEntity(piece);
    piece->BeginDrag(point);
    mPieces.push_back(piece);
    mHost.OnStockTaken();
    return true;
}

bool PlanePieceGenerator::OnMouseUpOwn(const TPoint& /*point*/) { return true; }

void PlanePieceGenerator::TakeBack(PlanePiece* piece) {
    // The returned flag makes a second call for the same piece do nothing, so mTaken drops once
    // per piece.
    if (!piece || piece->IsReturned()) return;
    piece->SetReturned();
    piece->DestroyBody();
    mHost.RemoveEntity(piece);
    mPieces.erase(std::remove(mPieces.begin(), mPieces.end(), piece), mPieces.end());
    AddTaken(-1);
}

void PlanePieceGenerator::SendAway() {
    for (PlanePiece* piece : mPieces) piece->StartSliding(mHost.GetLineDirection(), mHost.GetLineSpeed());
    mDisabled = false;
}

void PlanePieceGenerator::Update() {
    const float d = mHost.GetLineDirection().x;
    // TakeBack erases from mPieces, which would invalidate the iterators of a loop over the member
    // itself, so the loop walks a copy.
    const std::vector<PlanePiece*> pieces = mPieces;
    for (PlanePiece* piece : pieces)
        if (IsOffLine(piece->GetPosition().x, piece->GetWidth(), d)) TakeBack(piece);
}

}  // namespace QVR::SpaTreatmentFactory
