#pragma once
// A treatment jar on the spa floor. Three treatment types, each with a
// plain jar of unlimited uses and, while the treatment factory has made
// stock of that type, an enhanced jar whose uses come out of the stock and
// show on a number badge. The treatment table uses jars, customers react to
// their type, moles steal from them.
//
// Process-wide per type: the price, the enhanced jars in the order the
// level made them (the front one is the one in use) and the last plain jar.
// The level empties the lists when it starts; a jar that goes leaves them.

#include <memory>
#include <vector>

#include "base/TMath.h"
#include "game/core/entities/Entity.h"

class TLuaTable;
class TTexture;

namespace QVR::Tovereld2 {

class Marker;

class Treatment : public Core::Entity {
    QVR_GAME_CLASS(Treatment, Core::Entity)

    static constexpr int kTypes = 3;
    static constexpr const char* kBadgeTexture = "common/stations/overlays/quantity";
    static constexpr const char* kShadowTexture = "common/stations/treatments/shadow";
    // The picture of the type; an enhanced jar gets its badge. The jar joins
    // the running level (which then owns it).
    Treatment(unsigned type, bool enhanced, int usesLeft);
    // Leaves the shared tables.
    ~Treatment() override;

    // Script constructor "Treatment"(table): "type" (0 to 2), "enhanced",
    // "cost" and the entity keys. An enhanced jar is made only while its
    // type is in stock, and hides the plain jar of the type.
    static void CreateFromScript(TLuaTable* description);

    // Draws the badge over the jar's right side.
    void Draw(const TDrawParams& params) override;
    // A fresh glow around the jar.
    void ShowHighlight() override;
    void HideHighlight() override;
    // True while a treatment table of the level waits for a treatment.
    bool AcceptsDragged() override;

    unsigned GetType() const { return mType; }
    bool IsEnhanced() const { return mEnhanced; }
    // The name the stations use.
    bool IsAvailable() const { return IsEnhanced(); }
    // Uses left; -1 for a plain jar.
    int GetQuantity() const { return mUsesLeft; }

    // One use of an enhanced jar out of the stock; at none, the front jar of
    // the type makes way for the plain one. Plain jars are not counted.
    void UseOne();
    // The name the stations use.
    void ConsumeUse() { UseOne(); }
    // A used-up enhanced jar leaves the level (reminder 24 outside tutorials).
    void RemoveIfEmpty();
    // A mole takes one use; an emptied jar leaves the front of the list.
    void Steal();
    // The colour (RGBA, 0 to 1) of the picture's centre pixel; transparent
    // black when the picture cannot be read.
    TVec4 SampleColor();

    Marker* GetBadge() const { return mBadge.get(); }
    std::shared_ptr<TSprite> GetHighlight() const { return mHighlight; }

    // ---- shared tables
    static float GetCost(int type);
    static void SetCost(int type, float cost);
    static bool HasEnhanced(int type);
    static const std::vector<Treatment*>& GetEnhancedJars(int type);
    // The last plain jar made for the type, or null.
    static Treatment* GetPlainJar(int type);
    // The level empties both when it starts.
    static void ClearEnhancedLists();
    static void ClearPlainJars();

private:
    // The jar joins the back of its type's list and hides the plain jar.
    static void AddEnhancedJar(Treatment* jar);
    static void SetPlainJar(Treatment* jar);
    // The badge shows the uses left, or hides at none.
    void RefreshBadge();
    std::shared_ptr<TTexture> GetTexture() const;

    unsigned mType;
    bool mEnhanced;
    int mUsesLeft;
    std::unique_ptr<Marker> mBadge;
    std::shared_ptr<TSprite> mHighlight;
};

}  // namespace QVR::Tovereld2
