#pragma once
// A stand-in for the delivery truck activity: textures of fixed sizes for the
// demo picture names (others are missing), a main layer, the arrow panel, and
// records of the tutorial hook and the particle calls.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/TString.h"
#include "game/core/entities/Entity.h"
#include "game/minigames/deliverytruck/ArrowPanel.h"
#include "game/minigames/deliverytruck/DeliveryTruckHost.h"
#include "graphics/TSprite.h"
#include "support/RecordingTexture.h"

namespace trucktest {

using QVR::SpaDeliveryTruck::ArrowPanel;
using QVR::SpaDeliveryTruck::Block;

inline const std::string kTextures = "level/deliverytruck/textures/";

class FakeHost : public QVR::SpaDeliveryTruck::DeliveryTruckHost {
public:
    FakeHost() : main(TSprite::Create(0)) {
        auto add = [this](const std::string& name, unsigned w, unsigned h) {
            textures[kTextures + name] = RecordingTexture::Make(&draws, kTextures + name, w, h);
        };
        for (const char* name : {"block", "block2", "block3", "block4", "block5", "block6", "block7",
                                 "blockCollider", "begin", "end"})
            add(name, 48, 48);
        for (const char* name : {"arrow", "arrow1", "arrow2", "arrow3", "arrow4"}) add(name, 24, 24);
        // Big enough to reach under the arrow buttons: the panel's button
        // order decides.
        add("stop", 64, 64);
        add("backpanel", 96, 96);
        for (const char* name : {"teapack", "teapack1", "obstacle", "obstacle1"}) add(name, 32, 32);
    }
    ~FakeHost() override {
        // The panel may sit in the main layer; it goes with it.
        if (panel && panel->GetParent() != &main) delete panel;
    }

    std::shared_ptr<TTexture> GetTexture(const TString& name) override {
        auto it = textures.find(name.CStr());
        if (it == textures.end()) return nullptr;
        return it->second;
    }
    void AddEntity(QVR::Core::Entity* entity) override {
        added.push_back(entity);
        main.AddChild(entity);
    }
    ArrowPanel* GetArrowPanel() override { return panel; }
    void OnArrowPlaced(int direction, Block* block) override { arrowsPlaced.push_back({direction, block}); }
    void RunFrontParticles(TLuaParticleSystem* system, const TString& script, const TVec3& position,
                           bool reset) override {
        particleRuns.push_back({system, script.CStr(), position, reset});
    }
    void RemoveFrontParticleSystem(TLuaParticleSystem* system) override { particlesRemoved.push_back(system); }

    // The short name ("block3") of the picture the entity's sprite shows;
    // "" for none.
    std::string TextureOf(const QVR::Core::Entity* entity) const {
        if (!entity || !entity->GetSprite()) return "";
        const TTexture* shown = entity->GetSprite()->GetTexture().get();
        for (const auto& [name, texture] : textures)
            if (texture.get() == shown) return name.substr(kTextures.size());
        return "";
    }

    struct ArrowPlaced {
        int direction;
        Block* block;
    };
    struct ParticleRun {
        TLuaParticleSystem* system;
        std::string script;
        TVec3 position;
        bool reset;
    };

    std::vector<RecordedDraw> draws;
    std::map<std::string, std::shared_ptr<RecordingTexture>> textures;
    QVR::Core::Entity main;
    ArrowPanel* panel = nullptr;
    std::vector<QVR::Core::Entity*> added;
    std::vector<ArrowPlaced> arrowsPlaced;
    std::vector<ParticleRun> particleRuns;
    std::vector<TLuaParticleSystem*> particlesRemoved;
};

}  // namespace trucktest
