/*
 * Keeps the values apart from the positions still to be drawn, so a cycle can restart without
 * losing values, and equal values each get their own draw.
 */
#include "game/spa/customers/RandomBag.h"

#include <algorithm>
#include <memory>

#include "base/MersenneTwister.h"
#include "lua/lua.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Tovereld2 {

void RandomBag::Fill(TLuaTable* table) {
    if (!table) return;
    const size_t first = mValues.size();
    TLuaObjectWrapper* key = nullptr;
    while (TLuaObjectWrapper* found = table->Next(key)) {
        std::unique_ptr<TLuaObjectWrapper> value(found);
        lua_State* L = value->GetState();
        value->Push();
        if (lua_isnumber(L, -1)) mValues.push_back(static_cast<uint16_t>(LuaNumberToUnsigned(lua_tonumber(L, -1))));
        lua_pop(L, 1);
    }
    // Only the new positions join the current cycle; values already drawn stay out until the next
    // refill.
    for (size_t i = first; i < mValues.size(); ++i) mIndices.push_back(static_cast<int>(i));
}

void RandomBag::Add(uint16_t value) {
    mValues.push_back(value);
    mIndices.push_back(static_cast<int>(mValues.size() - 1));
}

void RandomBag::Refill() {
    mIndices.clear();
    for (size_t i = 0; i < mValues.size(); ++i) mIndices.push_back(static_cast<int>(i));
}

uint16_t RandomBag::Draw(MersenneTwister& random) {
    if (mIndices.empty()) Refill();
    if (mIndices.empty()) return 1;
    size_t position = 0;
    // With three positions left, a random 0.7 gives 2.1, hence position 2. A single remaining
    // position uses no random number, and the cap keeps the result inside the vector.
    if (mIndices.size() > 1)
        position = std::min(static_cast<size_t>(random.RandomReal53() * static_cast<double>(mIndices.size())),
                            mIndices.size() - 1);
    const int index = mIndices[position];
    mIndices.erase(mIndices.begin() + static_cast<std::ptrdiff_t>(position));
    return mValues[static_cast<size_t>(index)];
}

}  // namespace QVR::Tovereld2
