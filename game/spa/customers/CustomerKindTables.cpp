/*
 * Keeps two maps, keyed by class name, in one object that lives for the whole program; setters
 * overwrite earlier entries, and lookups of unset names answer with a fallback.
 */
#include "game/spa/customers/CustomerKindTables.h"

namespace QVR::Tovereld2 {

CustomerKindTables& CustomerKindTables::Instance() {
    static CustomerKindTables tables;
    return tables;
}

TVec3 CustomerKindTables::GetVelocity(const TString& className) const {
    const auto it = mVelocities.find(className);
    return it != mVelocities.end() ? it->second : TVec3(200, 200, 1);
}

void CustomerKindTables::SetVelocity(const TString& className, const TVec3& velocity) {
    mVelocities[className] = velocity;
}

// Not const: the [] lookups add the missing class and station entries, so after one read
// GetStationOffsets no longer answers null for that class.
TVec2 CustomerKindTables::GetStationOffset(const TString& className, int stationKind) {
    return mOffsets[className][stationKind];
}

void CustomerKindTables::SetStationOffset(const TString& className, int stationKind, const TVec2& offset) {
    mOffsets[className][stationKind] = offset;
}

// The pointer leads into the live map, so Clear leaves it dangling.
const std::map<int, TVec2>* CustomerKindTables::GetStationOffsets(const TString& className) const {
    const auto it = mOffsets.find(className);
    return it != mOffsets.end() ? &it->second : nullptr;
}

void CustomerKindTables::Clear() {
    mVelocities.clear();
    mOffsets.clear();
}

}  // namespace QVR::Tovereld2
