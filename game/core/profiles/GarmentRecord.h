#pragma once
// The heroine's garments as the level scripts describe them ("SetVezasClothes"):
// one record per garment, never changed after construction. A record's
// position in its activity's list is its garment id, which indexes the
// garment flags of the progress record.

#include <memory>
#include <vector>

#include "base/TString.h"

namespace QVR::Core {

// Garment types.
enum GarmentType : int {
    kGarmentRobe = 0,  // replaces shirt and pants
    kGarmentShoes = 1,
    kGarmentShirt = 2,
    kGarmentPants = 3,
    kGarmentGloves = 4,
};

class GarmentRecord {
public:
    GarmentRecord(const TString& textureName, int type, float velocityFactor, const TString& entityName,
                  bool isDefault);

    // Base name of the garment's pictures.
    const TString& GetTextureName() const { return mTextureName; }
    int GetType() const { return mType; }
    // Worn when nothing else of its type is chosen.
    bool IsDefault() const { return mDefault; }
    // Walking speed factor, or the station bonus of gloves.
    float GetVelocityFactor() const { return mVelocityFactor; }
    // For gloves: which stations the bonus applies to.
    const TString& GetEntityName() const { return mEntityName; }

private:
    TString mTextureName;
    int mType;
    bool mDefault;
    float mVelocityFactor;
    TString mEntityName;
};

// An activity's garment records in script order; owns them.
class GarmentList {
public:
    void Add(std::unique_ptr<GarmentRecord> record);
    void Clear() { mRecords.clear(); }
    int GetCount() const { return static_cast<int>(mRecords.size()); }

    // The record with that id, or null when the id is out of range.
    const GarmentRecord* At(int index) const;
    // The first record of the type whose default flag is set, or null.
    const GarmentRecord* FindDefault(int type) const;

private:
    std::vector<std::unique_ptr<GarmentRecord>> mRecords;
};

}  // namespace QVR::Core
