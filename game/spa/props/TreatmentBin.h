#pragma once
// The bin beside the treatment tables: it glows while a table waits for a
// treatment, and the tutorial points at it. An animation with "Idle" and
// "Glowing".

#include "game/spa/props/Decoration.h"

namespace QVR::Tovereld2 {

class TreatmentBin : public Decoration {
    QVR_GAME_CLASS(TreatmentBin, Decoration)

    // The running activity's animation of that name, playing "Idle"; no
    // sprite without it.
    explicit TreatmentBin(const TString& textureName);

    // Script constructor "TreatmentBin"(table): "textureName" and the entity
    // keys; the bin becomes the level's. Nothing is made without a name, an
    // animation or a running level.
    static void CreateFromScript(TLuaTable* description);

    void PlayGlowing();
    void PlayIdle();

private:
    static std::shared_ptr<TSprite> MakeSprite(const TString& textureName);
    void Play(const char* name);
};

}  // namespace QVR::Tovereld2
