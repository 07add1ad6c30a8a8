#pragma once
// The mixer's wheels on a bare host: a main layer, a seeded generator, the
// colour table and named stand-in pictures; a fixture with a modal window on
// a fake clock and the test's script state as the GUI script.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/MersenneTwister.h"
#include "game/core/entities/Entity.h"
#include "game/core/scripting/GuiScript.h"
#include "game/minigames/mixerminigame/ColorTable.h"
#include "game/minigames/mixerminigame/MixerHost.h"
#include "game/minigames/mixerminigame/WheelSet.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "script/TLuaObjectWrapper.h"
#include "support/RecordingTexture.h"
#include "support/WindowTestSupport.h"

namespace mixertest {

class FakeHost : public QVR::MixerMinigame::MixerHost {
public:
    FakeHost() : mainLayer(TSprite::Create(0)), wheels(this) { random.Seed(5489u); }

    // One recording picture per name; none for names starting "missing".
    std::shared_ptr<TTexture> GetMixerTexture(const TString& name) const override {
        textureAsks[name.CStr()]++;
        if (std::string(name.CStr()).rfind("missing", 0) == 0) return nullptr;
        auto& texture = textures[name.CStr()];
        if (!texture) texture = RecordingTexture::Make(&draws, name.CStr());
        return texture;
    }
    std::shared_ptr<TTexture> GetMixerGlow(const std::shared_ptr<TTexture>& source, uint8_t size, const TVec4& colour,
                                           float strength, uint8_t passes) override {
        ++glowAsks;
        glowSource = source;
        glowSize = size;
        glowColour = colour;
        glowStrength = strength;
        glowPasses = passes;
        return glow;
    }
    QVR::MixerMinigame::ColorTable& GetColours() override { return colours; }
    MersenneTwister& GetRandom() override { return random; }
    void AddToMainLayer(QVR::Core::Entity* entity) override { mainLayer.AddChild(entity); }
    std::shared_ptr<TSound> GetMixerSound(const TString& name) const override {
        sounds.push_back(name.CStr());
        return nullptr;
    }
    // Off the layer at the next Flush, as the activity defers it.
    void RemoveFromMixer(QVR::Core::Entity* entity) override { pending.push_back(entity); }
    void Flush() {
        for (QVR::Core::Entity* entity : pending) {
            mainLayer.RemoveChild(entity);
            removed.emplace_back(entity);
        }
        pending.clear();
    }
    void RemoveMixerParticles(TLuaParticleSystem* system) override { particlesRemoved.push_back(system); }
    QVR::MixerMinigame::WheelSet& GetWheelSet() override { return wheels; }
    int GetHighestLevel() const override { return highestLevel; }
    void TutorialEvent(int event, QVR::Core::Entity* parameter) override {
        events.push_back("t" + std::to_string(event) + (parameter ? "*" : ""));
    }
    void TriggerReminder(QVR::Tovereld2::ReminderEvent event) override {
        events.push_back("r" + std::to_string(static_cast<int>(event)));
    }
    void StartTutorialEndClock() override { events.push_back("clock"); }
    void ProduceBottle() override { ++bottles; }

    mutable std::vector<RecordedDraw> draws;
    mutable std::map<std::string, std::shared_ptr<TTexture>> textures;
    mutable std::map<std::string, int> textureAsks;
    std::shared_ptr<TTexture> glowSource;
    int glowAsks = 0;
    uint8_t glowSize = 0, glowPasses = 0;
    TVec4 glowColour;
    float glowStrength = 0;
    std::shared_ptr<TTexture> glow = RecordingTexture::Make(&draws, "glow");
    QVR::MixerMinigame::ColorTable colours;
    MersenneTwister random;
    QVR::Core::Entity mainLayer;
    // After the layer: it goes first and leaves the containers the layer
    // took alone.
    QVR::MixerMinigame::WheelSet wheels;
    std::vector<QVR::Core::Entity*> pending;
    std::vector<TLuaParticleSystem*> particlesRemoved;
    // Before the layer goes, as the spoons tell their dispenser.
    std::vector<std::unique_ptr<QVR::Core::Entity>> removed;
    mutable std::vector<std::string> sounds;
    std::vector<std::string> events;
    int highestLevel = 0;
    int bottles = 0;
};

class MixerTest : public WindowTest {
protected:
    MixerTest() {
        timer.Set(1000);
        Push("game");
        QVR::Core::SetGuiScriptOverride(script);
    }
    ~MixerTest() override { QVR::Core::SetGuiScriptOverride(nullptr); }
};

}  // namespace mixertest
