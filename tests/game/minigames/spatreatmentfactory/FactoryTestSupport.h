#pragma once
// The factory's objects on a bare world: a host with a main layer, deferred
// removal, a seeded generator (or given draws) and a count of filled holes;
// a fixture with a modal window on a fake clock and the host's script state
// as the GUI script.

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/MersenneTwister.h"
#include "game/core/entities/Entity.h"
#include "game/core/scripting/GuiScript.h"
#include "game/minigames/spatreatmentfactory/FactoryHost.h"
#include "game/minigames/spatreatmentfactory/PhysicsWorld.h"
#include "game/minigames/spatreatmentfactory/TreatmentFactoryMiniGame.h"
#include "graphics/TSprite.h"
#include "script/TLuaObjectWrapper.h"
#include "support/RecordingTexture.h"
#include "support/WindowTestSupport.h"

#include <map>

namespace factorytest {

// The activity's part of a host: a main layer, deferred removal and a seeded
// generator (or given draws), over FactoryHost or the activity.
template <class Base>
class HostOf : public Base {
public:
    HostOf() : root(TSprite::Create(0)) { rng.Seed(5489u); }
    ~HostOf() override {
        this->DestroyWorld();
        Flush();
    }

    void AddEntity(QVR::Core::Entity* entity) override { root.AddChild(entity); }
    void RemoveEntity(QVR::Core::Entity* entity) override {
        ++removals;
        if (std::find(pending.begin(), pending.end(), entity) == pending.end()) pending.push_back(entity);
    }
    std::shared_ptr<TTexture> GetTexture(const TString&) const override { return nullptr; }
    double RandomUnit() override {
        if (draws.empty()) return rng.RandomReal53();
        const double d = draws.front();
        draws.pop_front();
        return d;
    }

    // Deletes the entities handed to RemoveEntity.
    void Flush() {
        for (QVR::Core::Entity* e : pending) {
            if (QVR::Core::Entity* parent = e->GetParent()) parent->RemoveChild(e);
            delete e;
        }
        pending.clear();
    }
    // One frame in the activity's order: removals, entity updates, step.
    void Frame() {
        Flush();
        root.UpdateTree();
        this->StepWorld();
    }

    QVR::Core::Entity root;
    std::vector<QVR::Core::Entity*> pending;
    int removals = 0;
    MersenneTwister rng;
    std::deque<double> draws;
};

class TestHost : public HostOf<QVR::SpaTreatmentFactory::FactoryHost> {
public:
    void OnHoleFilled() override { ++holesFilled; }
    int holesFilled = 0;
};

// The activity with pictures of given sizes, a score, a tutorial switch and
// its events; a frame runs in the activity's order.
class PlayHost : public HostOf<QVR::SpaTreatmentFactory::TreatmentFactoryMiniGame> {
public:
    std::shared_ptr<TTexture> GetTexture(const TString& name) const override {
        auto it = sizes.find(name.CStr());
        if (it == sizes.end()) return nullptr;
        return RecordingTexture::Make(&pictures, name.CStr(), it->second.first, it->second.second);
    }
    bool IsTutorialRunning() const override { return tutorial; }
    void TutorialEvent(int event) override { events.push_back(event); }
    float GetScore() const override { return score; }
    void AddScore(float points) override { score += points; }
    void EndTutorialNow() override { ++tutorialEnds; }
    void Frame() {
        Flush();
        root.UpdateTree();
        UpdateFactory();
    }

    std::map<std::string, std::pair<unsigned, unsigned>> sizes;
    mutable std::vector<RecordedDraw> pictures;
    std::vector<int> events;
    bool tutorial = false;
    float score = 0.0f;
    int tutorialEnds = 0;
};

class FactoryTest : public WindowTest {
protected:
    FactoryTest() {
        Push("game");
        QVR::Core::SetGuiScriptOverride(script);
    }
    ~FactoryTest() override { QVR::Core::SetGuiScriptOverride(nullptr); }

    // A table from Lua text.
    std::unique_ptr<TLuaTable> Lua(const std::string& text) { return Table(text); }

    // n frames of 8 ms on the modal clock.
    template <class Host>
    void Frames(Host& host, int n) {
        for (int i = 0; i < n; ++i) {
            timer.Advance(8);
            host.Frame();
        }
    }
};

}  // namespace factorytest
