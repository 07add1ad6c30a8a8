#pragma once
// A garment of the dress-up screen: an icon beside the figure (clicked to
// wear it, hovered to glow and describe it), or the model of a worn garment
// on the figure, which ignores the mouse. A newly unlocked icon carries a
// particle highlight and a "new" overlay. A locked icon (not unlocked, not a
// default) is described with its lock, never worn.

#include <cstdint>
#include <memory>

#include "base/TString.h"
#include "game/core/entities/Entity.h"
#include "game/core/profiles/GameUserData.h"

class TLuaParticleSystem;
class TTexture;

namespace QVR::Core {
class TextSprite;
}

namespace QVR::CustomizationMiniGame {

class CustomizeVezaGame;

class Garment : public QVR::Core::Entity {
    QVR_GAME_CLASS(Garment, Entity)

    static constexpr const char* kTextureFolder = "level/customization/texture/";
    static constexpr const char* kHighlightScript = "level/customization/texture/highlight.lua";
    static constexpr const char* kSaleOverlay = "common/stations/overlays/sale_small";
    static constexpr const char* kFont = "fonts/arial_rounded.mvec";
    static constexpr int kGlowSize = 6;
    // Ids index the flags of each garment array in the progress record.
    static constexpr int kIdCount = QVR::Tovereld2::GameUserData::kGarmentCount;

    // Script constructor "Garment": an icon of the running dress-up screen.
    static void Construct(TLuaTable* description);

    // game: the screen it belongs to (may be null).
    Garment(CustomizeVezaGame* game, bool model);
    ~Garment() override;

    void ReadDescription(TLuaTable* description) override;
    void ShowHighlight() override;
    void HideHighlight() override;
    bool OnMouseDownOwn(const TPoint& point) override;
    bool OnMouseMoveOwn(const TPoint& point) override;

    // The screen's wearing marker of this type moves onto the icon.
    void MarkAsWorn() const;
    // The screen's description shows this garment; a locked one's says so.
    void Describe() const;
    TString GetModelTexture() const;
    // A model of this icon, to go on the figure.
    Garment* MakeModel() const;
    // A model's icon (null for an icon).
    const Garment* GetIcon() const { return mIcon; }
    // The "new" label drawn again (display changes).
    void RerenderLabel();
    // The screen is going: nothing may reach it any more.
    void ForgetGame() { mGame = nullptr; }

    int GetType() const { return mType; }
    uint16_t GetId() const { return mId; }
    bool HasFlags() const { return QVR::Tovereld2::GameUserData::IsGarment(mId); }
    const TString& GetTextureName() const { return mTextureName; }
    float GetOffsetX() const { return mOffsetX; }
    float GetOffsetY() const { return mOffsetY; }
    bool IsModel() const { return mModel; }
    bool IsDefault() const { return mDefault; }
    bool IsLocked() const { return mLocked; }
    bool IsNewlyUnlocked() const { return mSaleOverlay != nullptr; }
    TSprite* GetGlow() const { return mGlow.get(); }
    TLuaParticleSystem* GetHighlight() const { return mHighlight.get(); }
    Entity* GetSaleOverlay() const { return mSaleOverlay; }

private:
    void AddSaleOverlay(float imageHeight);
    std::shared_ptr<TTexture> Find(const TString& name) const;

    CustomizeVezaGame* mGame;
    int mType = -1;
    uint16_t mId = 0;
    TString mTextureName;
    float mOffsetX = 0, mOffsetY = 0;
    bool mModel;
    const Garment* mIcon = nullptr;  // a model's; the icons outlive the models
    bool mDefault = false;
    bool mLocked = true;
    std::shared_ptr<TSprite> mGlow;
    std::unique_ptr<TLuaParticleSystem> mHighlight;
    Entity* mSaleOverlay = nullptr;  // a child
    std::shared_ptr<QVR::Core::TextSprite> mNewLabel;
};

}  // namespace QVR::CustomizationMiniGame
