/*
 * Holds garment records in the order added and lends out plain pointers to them, which stay valid
 * as the list grows but not past Clear.
 */
#include "game/core/profiles/GarmentRecord.h"

namespace QVR::Core {

GarmentRecord::GarmentRecord(const TString& textureName, int type, float velocityFactor, const TString& entityName,
                             bool isDefault)
    : mTextureName(textureName),
      mType(type),
      mDefault(isDefault),
      mVelocityFactor(velocityFactor),
      mEntityName(entityName) {}

// A null record takes no position, so the next one added gets the id it would have had.
void GarmentList::Add(std::unique_ptr<GarmentRecord> record) {
    if (record) mRecords.push_back(std::move(record));
}

const GarmentRecord* GarmentList::At(int index) const {
    return index >= 0 && index < GetCount() ? mRecords[static_cast<size_t>(index)].get() : nullptr;
}

const GarmentRecord* GarmentList::FindDefault(int type) const {
    for (const auto& record : mRecords)
        if (record->GetType() == type && record->IsDefault()) return record.get();
    return nullptr;
}

}  // namespace QVR::Core
