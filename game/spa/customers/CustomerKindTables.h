#pragma once
// The per-kind tables that level scripts fill and the customer kinds read:
// walking velocity and the offset at which a customer is drawn at each
// station kind. They are program-wide, keyed by the kind's class name, and
// keep their last values until a script sets them again.

#include <map>

#include "base/TMath.h"
#include "base/TString.h"

namespace QVR::Tovereld2 {

class CustomerKindTables {
public:
    static CustomerKindTables& Instance();

    // (200, 200, 1) for a kind never set.
    TVec3 GetVelocity(const TString& className) const;
    void SetVelocity(const TString& className, const TVec3& velocity);

    // A station kind never set reads (0, 0) and keeps that entry.
    TVec2 GetStationOffset(const TString& className, int stationKind);
    void SetStationOffset(const TString& className, int stationKind, const TVec2& offset);
    // The kind's offsets, station kind order; null for a kind never set.
    const std::map<int, TVec2>* GetStationOffsets(const TString& className) const;

    // Back to the start (tests).
    void Clear();
    bool IsEmpty() const { return mVelocities.empty() && mOffsets.empty(); }

private:
    std::map<TString, TVec3> mVelocities;
    std::map<TString, std::map<int, TVec2>> mOffsets;
};

}  // namespace QVR::Tovereld2
