/*
 * Lets props and HUD code run without a real level: they reach the current host through SpaHost,
 * which answers from fields the test has set and keeps what was asked in other fields. Actions add
 * a line to `trace`, where entities appear under the names given in `names`, so names must be
 * entered before the call that is to show them. RemoveParticles, the picture calls and the plain
 * queries leave no line. A separate helper serves code that loads pictures by file name.
 */
#pragma once
// A spa host for HUD and prop tests: pictures from a table the test fills,
// a main layer that owns what is added to it, and a trace of everything
// asked of the level and the game object, in order. Registered with SpaHost
// for its lifetime.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fs/FileIndex.h"
#include "game/core/entities/Entity.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/spa/level/SpaHost.h"
#include "game/spa/props/Treatment.h"
#include "game/spa/props/TreatmentBin.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "support/EncodedPng.h"

namespace spatest {

using Lines = std::vector<std::string>;

// Solid PNG pictures entered as memory files ("<name>.png") for the
// lifetime of the object, for code that loads pictures by name.
class MemoryPictures {
public:
    MemoryPictures() = default;
    // A copy's destructor would clear names that the first object still serves.
    MemoryPictures(const MemoryPictures&) = delete;
    MemoryPictures& operator=(const MemoryPictures&) = delete;
    ~MemoryPictures() {
        // Replaces each entry with null data while the bytes still exist, so none is left pointing
        // into the destroyed map.
        for (auto& [name, bytes] : mFiles) RegisterMemoryFile(name.c_str(), nullptr, 0);
    }
    void Add(const std::string& name, int w, int h, uint32_t argb = 0xFF808080u) {
        // Map elements stay where they are when others are added, so pointers registered earlier
        // remain good. Adding the same name again replaces the bytes, which is why the file is
        // registered anew each time.
        std::string& bytes = mFiles[name + ".png"];
        bytes = EncodedPng(w, h, argb);
        RegisterMemoryFile((name + ".png").c_str(), bytes.data(), unsigned(bytes.size()));
    }

private:
    std::map<std::string, std::string> mFiles;
};

class FakeSpaHost : public QVR::Tovereld2::SpaHost {
public:
    using Entity = QVR::Core::Entity;

    FakeSpaHost() : mainLayer(TSprite::Create(0)), dispatcher(nullptr) { SpaHost::Set(this); }
    ~FakeSpaHost() override {
        // If another host has been set since, it stays registered.
        if (SpaHost::Get() == this) SpaHost::Set(nullptr);
    }

    // ---- what the test sets
    std::map<std::string, std::shared_ptr<TTexture>> textures;
    TDrawParams view;
    bool spaLevel = true;
    bool tutorial = false;
    bool tableWaiting = false;
    std::vector<CupTarget> cupTargets;
    // A customer not entered here refuses food.
    std::map<const Entity*, bool> acceptsFood;
    int stock[3] = {0, 0, 0};
    std::shared_ptr<TTexture> glow;

    // ---- what happened
    Lines trace;
    // Names for pointers in the trace.
    std::map<const void*, std::string> names;
    Entity mainLayer;
    // Removed entities, owned until the host goes (as the activity does).
    std::vector<std::unique_ptr<Entity>> removed;
    QVR::Core::MessageDispatcher dispatcher;
    // Entries stay after RemoveEntity, and still point to live objects because `removed` keeps
    // them.
    std::vector<QVR::Tovereld2::Treatment*> treatments;
    QVR::Tovereld2::TreatmentBin* bin = nullptr;
    int glowRequests = 0;
    // The number each numbered sprite was made with.
    std::map<const TSprite*, int> numbers;
    struct ParticleRun {
        float x, y;
        std::string file;
    };
    // Holds the runs not yet removed, by system; running the same system again replaces its entry.
    std::map<const TLuaParticleSystem*, ParticleRun> particles;

    // Gives "null" for a null pointer and "?" for one without a name, so a forgotten name shows up
    // in the trace.
    std::string Name(const void* p) const {
        if (!p) return "null";
        auto it = names.find(p);
        return it != names.end() ? it->second : "?";
    }
    Lines Take() {
        // The swap leaves `trace` empty, so each call returns just the lines since the one before.
        Lines out;
        out.swap(trace);
        return out;
    }

    // ---- SpaHost
    std::shared_ptr<TTexture> GetTexture(const TString& name) override {
        auto it = textures.find(name.CStr());
        return it != textures.end() ? it->second : nullptr;
    }
    void PlaySound(const TString& name) override { trace.push_back("sound " + std::string(name.CStr())); }
    void AddEntity(Entity* entity) override {
        mainLayer.AddChild(entity);
        trace.push_back("add " + Name(entity));
    }
    void RemoveEntity(Entity* entity) override {
        // Detached first, because the layer owns its children and `removed` becomes the owner on
        // the next line. The entity is not deleted until the host goes, so it may ask for its own
        // removal and run on. Call this once per entity: a second call would give it two owners.
        if (Entity* parent = entity->GetParent()) parent->RemoveChild(entity);
        removed.emplace_back(entity);
        trace.push_back("remove " + Name(entity));
    }
    QVR::Core::MessageDispatcher* GetDispatcher() override { return &dispatcher; }
    TDrawParams GetViewTransform() override { return view; }
    void RunParticles(TLuaParticleSystem& system, float x, float y, const TString& file) override {
        particles[&system] = {x, y, file.CStr()};
        char buf[160];
        // %g drops trailing zeros: 300.0 and 12.5 appear as "300,12.5". Text beyond the buffer is
        // cut in the trace, while `particles` keeps the full file name.
        std::snprintf(buf, sizeof buf, "particles %s at %g,%g", file.CStr(), static_cast<double>(x),
                      static_cast<double>(y));
        trace.push_back(buf);
    }
    void RemoveParticles(TLuaParticleSystem& system) override { particles.erase(&system); }

    bool IsSpaLevel() override { return spaLevel; }
    void AddTreatment(QVR::Tovereld2::Treatment* jar) override {
        treatments.push_back(jar);
        mainLayer.AddChild(jar);
        trace.push_back("add treatment " + Name(jar));
    }
    void SetTreatmentBin(QVR::Tovereld2::TreatmentBin* b) override {
        bin = b;
        mainLayer.AddChild(b);
        trace.push_back("bin " + Name(b));
    }
    bool IsTutorialRunning() override { return tutorial; }
    void TriggerReminder(QVR::Tovereld2::ReminderEvent event, Entity* entity) override {
        // The event is written as its enum number, so reordering the enum changes the expected
        // lines.
        trace.push_back("reminder " + std::to_string(static_cast<int>(event)) + " " + Name(entity));
    }
    bool IsTreatmentTableWaiting() override { return tableWaiting; }
    std::vector<CupTarget> GetCupTargets() override { return cupTargets; }
    bool AcceptsFood(Entity* customer) override {
        // Traced although it is a query, so a test can see which customers were asked and in what
        // order.
        trace.push_back("accepts food? " + Name(customer));
        auto it = acceptsFood.find(customer);
        return it != acceptsFood.end() && it->second;
    }
    void OnCupServed(QVR::Tovereld2::Food* cup) override { trace.push_back("served " + Name(cup)); }

    int GetTreatmentStock(int type) override { return type >= 0 && type < 3 ? stock[type] : 0; }
    void SetTreatmentStock(int type, int value) override {
        // A type outside 0 to 2 changes nothing but is still traced: type 3 with value 5 gives
        // "stock 3 5", and GetTreatmentStock(3) stays 0.
        if (type >= 0 && type < 3) stock[type] = value;
        trace.push_back("stock " + std::to_string(type) + " " + std::to_string(value));
    }
    std::shared_ptr<TTexture> GetGlowTexture(const std::shared_ptr<TTexture>& texture, int blurSize,
                                             const TVec4& colour, float strength, int quality) override {
        // The checks below pin the one glow style expected, so a request with other values fails
        // the running test. The result is `glow`, which is null unless the test set it.
        ++glowRequests;
        EXPECT_TRUE(texture);
        EXPECT_EQ(blurSize, 6);
        EXPECT_EQ(colour, TVec4(1, 1, 1, 1));
        EXPECT_EQ(strength, 6.0f);
        EXPECT_EQ(quality, 1);
        return glow;
    }
    // A sprite of the named picture (from the table, else loaded); the
    // number is noted, not drawn.
    std::shared_ptr<TSprite> CreateNumberedTexture(const TString& name, int number, const TVec4&) override {
        // The test's table comes before the loader; when neither has the picture, the result is
        // null and no number is noted.
        std::shared_ptr<TTexture> texture = GetTexture(name);
        if (!texture) texture = TTexture::Get(name);
        if (!texture) return nullptr;
        auto sprite = TSprite::Create(0, texture);
        // Keyed by address without keeping the sprite alive; a later sprite at the same address
        // overwrites the number.
        numbers[sprite.get()] = number;
        return sprite;
    }

    int NumberOf(const std::shared_ptr<TSprite>& sprite) const {
        auto it = numbers.find(sprite.get());
        // -1 stands for a sprite that was not made by CreateNumberedTexture.
        return it != numbers.end() ? it->second : -1;
    }
};

}  // namespace spatest
