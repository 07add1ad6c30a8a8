#pragma once
// A stock box of plane pieces: a click takes one out (up to its number) and
// starts dragging it; pieces given back, or slid off the screen along the
// basket line, return to it.

#include <cstdint>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/entities/Entity.h"
#include "game/minigames/spatreatmentfactory/FactoryHost.h"

namespace QVR::SpaTreatmentFactory {

class PlanePiece;

class PlanePieceGenerator : public Core::Entity {
public:
    PlanePieceGenerator(FactoryHost& host, const TString& texture, const TString& pieceTexture,
                        std::vector<FactoryHost::Polygon> polygons, int32_t maxNumber);
    ~PlanePieceGenerator() override;

    // Takes back the pieces that slid off the screen.
    void Update() override;
    // A hit takes a piece (or reports an empty or disabled stock).
    bool OnMouseDownOwn(const TPoint& point) override;
    bool OnMouseUpOwn(const TPoint& point) override;

    void AddTaken(int32_t n);
    void TakeBack(PlanePiece* piece);
    // Every piece out slides off along the basket line without its body.
    void SendAway();
    void SetDisabled(bool disabled) { mDisabled = disabled; }
    bool IsDisabled() const { return mDisabled; }
    void SetPiecePhysics(float friction, float restitution, float density);

    const std::vector<PlanePiece*>& GetPieces() const { return mPieces; }
    int32_t GetTaken() const { return mTaken; }
    int32_t GetMaxNumber() const { return mMaxNumber; }

private:
    void UpdateAlpha();

    FactoryHost& mHost;
    std::vector<FactoryHost::Polygon> mPolygons;
    std::vector<PlanePiece*> mPieces;
    bool mHasPhysics = false;
    float mFriction = 0.0f, mRestitution = 0.0f, mDensity = 0.0f;
    int32_t mMaxNumber;
    int32_t mTaken = 0;
    bool mDisabled = false;
    TString mPieceTexture;
};

// Whether an entity of that width slid off the screen along the line's x.
bool IsOffLine(float x, int width, float lineX);

}  // namespace QVR::SpaTreatmentFactory
