/*
 * Lets a customer run without the real spa level: questions it asks are answered from public
 * fields a test sets, and what it reports is appended to public lists or counters for the test to
 * check. Items cross the interface as disguised pointers to small structs, which the fake level
 * casts back before reading. The fixture puts picture and animation files in place while it is
 * constructed, so they exist before Make dresses a customer from them. The same name lists build
 * those animation files and translate a sprite's frame back into a name, so both sides have to use
 * the same list.
 */
#pragma once
// A recording stand-in for the spa level as customers see it, stand-in items
// (jars, pots, buttons, cups, stations) and a fixture with a window manager
// (whose screen clock times the customers), a fake engine timer and the
// customer pictures as in-memory files.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/core/drawing/TextSprite.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "game/core/tweening/KeyframeSequence.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/customers/CustomerLevel.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "support/EncodedPng.h"
#include "support/WindowTestSupport.h"

namespace customertest {

using QVR::Core::Entity;
using QVR::Core::Tweening::AnimatedTSprite;
using QVR::Core::Tweening::Animator;
using QVR::Core::Tweening::KeyframeSequence;
using namespace QVR::Tovereld2;

// Items as the fake level reads them.
struct FakeJar {
    int type = 0;
};
struct FakePot {
    int type = 0;
    bool directHit = false;
};
struct FakeTanButton {
    int level = 0;
};
struct FakeCup {
    bool special = false;
};
struct FakeStation {
    // Kind 0 is the one kind for which FindFreeStation hands out freeChair; a station of another
    // kind has to be given to the customer by the test itself.
    int kind = 0;
    TVec3 customerPosition{300, 400, 1};
    int z = 50;
    std::string name = "station1";
};

template <class To, class From>
To* As(From& item) {
    return reinterpret_cast<To*>(&item);
}

// The getters read their fields at the moment of the call, so a test can change an answer halfway
// through and the customer's next question sees it. Texture sizes are the exception, since a
// texture is kept once made.
class FakeLevel : public CustomerLevel {
public:
    // ---- what the level answers
    float patience = 1000.0f;
    bool tutorial = false;
    bool hasEntry = true;
    TVec3 entry{100, 200, 1};
    int moleRequiredClicks = 3;
    int levelNumber = 2;
    bool hasLevelRecord = true;
    std::deque<double> randoms;  // drawn in order; 0 when used up
    // Read with at(), as potCosts is, so a type without an entry throws instead of costing
    // nothing. A test that uses type 3 has to add its cost first.
    std::map<int, float> treatmentCosts{{0, 3.0f}, {1, 4.0f}, {2, 5.0f}};
    std::map<int, bool> enhanced;
    std::map<int, float> potCosts{{0, 2.0f}, {1, 2.5f}};
    // Texture sizes by name; any other name gets 10 x 10.
    std::map<std::string, std::pair<int, int>> textureSizes;
    Station* freeChair = nullptr;

    // ---- what the level was told
    std::vector<std::pair<int, Entity*>> tutorialEvents;
    // Kept as plain numbers, like the tutorial events, so that Numbers can serve both lists.
    std::vector<std::pair<int, Entity*>> reminders;
    float money = 0.0f;
    // Filled even while tutorial is set, when money stays put: a bill of 5 with a tip of 2 then
    // adds the pair (5, 2) here and leaves money as it was.
    std::vector<std::pair<float, float>> payments;
    int served = 0;
    int angry = 0;
    std::vector<int> setupCalls;
    struct ParticleRun {
        TLuaParticleSystem* system;
        float x, y;
        std::string file;
    };
    std::vector<ParticleRun> particleRuns;
    // RemoveParticles only adds to this list and takes nothing out of particleRuns, so a run that
    // was started and removed shows up in both.
    std::vector<TLuaParticleSystem*> particlesRemoved;
    // A null texture marks a request for a text sprite; requests for picture sprites carry
    // whatever texture the caller gave.
    struct AnimatorRequest {
        std::string table;
        std::shared_ptr<TTexture> texture;
        float x, y;
    };
    std::vector<AnimatorRequest> animatorRequests;
    // When false, the request is still recorded and the sprite still made, but animator is left as
    // the caller passed it. This lets a test see how a customer copes with a sprite that has no
    // animator.
    bool giveAnimators = true;

    QVR::Core::MessageDispatcher dispatcher{nullptr};

    std::shared_ptr<TTexture> Texture(const std::string& name) const {
        // The first request for a name creates its texture and later ones return the same object,
        // so tests can compare textures by pointer. A size has to be in textureSizes before that
        // first request; changing it afterwards has no effect.
        auto& t = mTextures[name];
        if (!t) {
            auto it = textureSizes.find(name);
            const auto size = it != textureSizes.end() ? it->second : std::make_pair(10, 10);
            t = TTexture::CreateRenderTarget(size.first, size.second, true);
        }
        return t;
    }

    std::shared_ptr<TTexture> GetTexture(const TString& name) const override { return Texture(name.CStr()); }
    // Unlike GetTexture, this invents nothing for an unknown name: it asks TAnimatedTexture
    // itself, which is why the fixture supplies real animation descriptions.
    std::shared_ptr<TAnimatedTexture> GetAnimatedTexture(const TString& name) const override {
        return TAnimatedTexture::Get(name);
    }
    std::shared_ptr<TSound> GetSound(const TString&) const override { return nullptr; }
    QVR::Core::MessageDispatcher& GetDispatcher() override { return dispatcher; }
    float GetCustomerPatience() const override { return patience; }
    bool IsTutorialRunning() const override { return tutorial; }
    void OnTutorialEvent(int event, Entity* entity) override { tutorialEvents.emplace_back(event, entity); }
    void TriggerReminder(ReminderEvent event, Entity* entity) override {
        reminders.emplace_back(static_cast<int>(event), entity);
    }
    // As the level's: nothing while a tutorial runs.
    void AddMoney(float bill, float tip) override {
        payments.emplace_back(bill, tip);
        if (!tutorial) money += bill + tip;
    }
    void CountServedCustomer(bool) override { ++served; }
    void CountAngryCustomer() override { ++angry; }
    bool PickEntryPosition(TVec3& position) override {
        // Without an entry the caller's position is left untouched, so only the returned flag
        // tells whether it may be used. GetLevelNumber treats its level the same way.
        if (hasEntry) position = entry;
        return hasEntry;
    }
    int GetMoleRequiredClicks() const override { return moleRequiredClicks; }
    bool GetLevelNumber(int& level) const override {
        if (hasLevelRecord) level = levelNumber;
        return hasLevelRecord;
    }
    // Each call uses up one queued value, so a test has to queue them in the order the code under
    // test draws. One extra draw in that code shifts every value after it.
    double RandomReal53() override {
        if (randoms.empty()) return 0.0;
        const double u = randoms.front();
        randoms.pop_front();
        return u;
    }
    Station* FindStation(int) const override { return nullptr; }
    Station* FindFreeStation(int kind) const override { return kind == 0 ? freeChair : nullptr; }
    void CallForSetup(int kind) override { setupCalls.push_back(kind); }

    int GetStationKind(const Station& s) const override { return reinterpret_cast<const FakeStation&>(s).kind; }
    TVec3 GetStationCustomerPosition(const Station& s) const override {
        return reinterpret_cast<const FakeStation&>(s).customerPosition;
    }
    int GetStationZ(const Station& s) const override { return reinterpret_cast<const FakeStation&>(s).z; }
    TString GetStationName(const Station& s) const override {
        return reinterpret_cast<const FakeStation&>(s).name.c_str();
    }

    int GetTreatmentType(const Treatment& jar) const override {
        return reinterpret_cast<const FakeJar&>(jar).type;
    }
    float GetTreatmentCost(int type) const override { return treatmentCosts.at(type); }
    // Looks the type up with find because the map is const here, and a type that was never entered
    // counts as not enhanced.
    bool HasEnhancedTreatment(int type) const override {
        auto it = enhanced.find(type);
        return it != enhanced.end() && it->second;
    }
    int GetStonePotType(const StoneMassagePot& pot) const override {
        return reinterpret_cast<const FakePot&>(pot).type;
    }
    bool IsStonePotDirectHit(const StoneMassagePot& pot) const override {
        return reinterpret_cast<const FakePot&>(pot).directHit;
    }
    float GetStonePotCost(int type) const override { return potCosts.at(type); }
    int GetTanLevel(const TanningBedButton& button) const override {
        return reinterpret_cast<const FakeTanButton&>(button).level;
    }
    bool IsSpecialCup(const Food& cup) const override { return reinterpret_cast<const FakeCup&>(cup).special; }

    void RunParticles(TLuaParticleSystem& system, float x, float y, const TString& file) override {
        particleRuns.push_back({&system, x, y, file.CStr()});
    }
    void RemoveParticles(TLuaParticleSystem& system) override { particlesRemoved.push_back(&system); }

    // As the framework's helpers, over an empty keyframe sequence.
    void CreateAnimatorFromScript(std::unique_ptr<Animator>& animator, std::unique_ptr<AnimatedTSprite>& sprite,
                                  const TString&, const TString& table, const std::shared_ptr<TTexture>& texture,
                                  float x, float y) override {
        animatorRequests.push_back({table.CStr(), texture, x, y});
        auto s = TSprite::Create(0, texture);
        s->params.SetPosition(TVec2(x, y));
        s->SetVisible(false);
        // The sprite has to be stored before the animator is built, because the animator gets the
        // raw pointer from sprite.get(). Ownership stays with the caller's sprite pointer.
        sprite = std::make_unique<AnimatedTSprite>(s);
        if (giveAnimators) animator = std::make_unique<Animator>(std::make_unique<KeyframeSequence>(), sprite.get());
    }
    void CreateAnimatedTextSprite(std::unique_ptr<Animator>& animator, std::unique_ptr<AnimatedTSprite>& sprite,
                                  const TString&, const TString& table, float x, float y) override {
        animatorRequests.push_back({table.CStr(), nullptr, x, y});
        auto s = QVR::Core::TextSprite::Create(0, 50, 20, 0, "");
        s->SetSizingMode(1);
        s->SetFontSize(16);
        s->SetVisible(false);
        s->SetText("0.00");
        s->params.SetPosition(TVec2(x, y));
        sprite = std::make_unique<AnimatedTSprite>(s);
        if (giveAnimators) animator = std::make_unique<Animator>(std::make_unique<KeyframeSequence>(), sprite.get());
    }

    // The tutorial events (or reminders) reported so far, numbers only.
    static std::vector<int> Numbers(const std::vector<std::pair<int, Entity*>>& events) {
        std::vector<int> out;
        for (const auto& e : events) out.push_back(e.first);
        return out;
    }

private:
    // Mutable because the const texture getters fill it on demand. It also keeps each texture
    // alive as long as the level, even after the customers have dropped theirs.
    mutable std::map<std::string, std::shared_ptr<TTexture>> mTextures;
};

// The animation names the customer's body plays; each shows a frame of its
// own, so a sprite's current frame tells which one played last.
inline const std::vector<std::string>& BodyAnimations() {
    // The position in the list is the frame number: "Sitting" at index 5 is played by frames{6},
    // as scripts count from 1, and is read back as frame 5. "Front" comes first, so a body that
    // has played nothing also reads as "Front".
    static const std::vector<std::string> names = {
        "Front", "Static", "SideL", "SideR", "Back", "Sitting", "Sitting_Robed", "Laying_Robed", "Robed_Static",
        "Jacuzzi", "Laying_Back_Robed", "Sitting_Idle", "Robed_Idle", "Sitting_Robed_Idle", "Idle",
        "Throwing_Robes", "Throwing_Robes_Easy", "Throwing_Robes_Tutorial", "Robbing_Cash", "Robbing_Cash_Easy",
        "Robbing_Cash_Tutorial", "Robbing_Treatments_R", "Robbing_Treatments_R_Easy",
        "Robbing_Treatments_R_Tutorial", "Robbing_Treatments_L", "Robbing_Treatments_L_Easy", "Robbing_Jacuzzi",
        "Robbing_Jacuzzi_Easy"};
    return names;
}
inline const std::vector<std::string>& HeadAnimations() {
    // "Normal" is frame 0, so reading it back does not prove that it was played; the other names
    // do show that their animation ran.
    static const std::vector<std::string> names = {"Normal", "Mad",    "Impacient", "Neutral",
                                                   "Happy",  "Allergy", "Stress",   "Talk"};
    return names;
}

// Frame 0 is shown before any animation plays.
inline const std::vector<std::string>& HeartAnimations() {
    static const std::vector<std::string> names = {"None", "Idle", "Explode", "Shake"};
    return names;
}

// An animation description of w x h frames, one frame per name, whose
// function of that name shows its frame and waits.
inline std::string AnimationXml(const std::string& image, int w, int h, const std::vector<std::string>& names) {
    std::string xml = "<sequence name=\"test\"><img name=\"" + image + "\"/><framelist>";
    // Each frame cuts out the same top left area of the picture, so frames differ only by index.
    // The registration point is the middle: a 100 x 120 body gets 50, 60 and a 40 x 30 head gets
    // 20, 15.
    for (size_t i = 0; i < names.size(); ++i)
        xml += "<frame x=\"0\" y=\"0\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) + "\" regx=\"" +
               std::to_string(w / 2) + "\" regy=\"" + std::to_string(h / 2) + "\"/>";
    xml += "</framelist><script>\n";
    // Names are pasted in unchanged as script function names and therefore have to be valid
    // identifiers, without spaces or hyphens.
    for (size_t i = 0; i < names.size(); ++i)
        xml += "function " + names[i] + "() frames{" + std::to_string(i + 1) + "}; pause(100000) end\n";
    xml += "</script></sequence>";
    return xml;
}

class CustomerTest : public WindowTest {
protected:
    // A path without its ending: the constructor adds a suffix and ".xml" to it, giving for
    // example "common/characters/test/guy_mad_allergy.xml".
    static constexpr const char* kSet = "common/characters/test/guy";

    CustomerTest() {
        timer.Set(10000);
        screen->GetClock().Start();
        // The dragged entity is kept statically, outside any one fixture, so a drag left over from
        // an earlier test would otherwise reach into this one.
        QVR::Core::DraggableEntity::ClearDragged();
        PutFile("common/characters/test/guy.png", EncodedPng(100, 120, 0xFF808080u));
        // Four moods, each with and without the allergy. The eight descriptions share one picture
        // and one list of names, so the frame shown tells the animation but not which mood's set
        // is in use.
        for (const char* suffix : {"", "_mad", "_impatient", "_happy", "_allergy", "_mad_allergy",
                                   "_impatient_allergy", "_happy_allergy"})
            PutFile(std::string(kSet) + suffix + ".xml", AnimationXml("guy.png", 100, 120, BodyAnimations()));
        PutFile("common/characters/test/guy_head.png", EncodedPng(40, 30, 0xFFC0A080u));
        PutFile(std::string(kSet) + "_head.xml", AnimationXml("guy_head.png", 40, 30, HeadAnimations()));
        PutFile("common/characters/overlays/heart.png", EncodedPng(12, 12, 0xFFFF0000u));
        PutFile("common/characters/overlays/heart.xml",
                AnimationXml("heart.png", 12, 12, HeartAnimations()));
    }

    // A customer of the test set as a kind's constructor leaves it.
    std::unique_ptr<Customer> Make(bool dressed = true) {
        auto c = std::make_unique<Customer>(level);
        // With dressed false none of these three calls is made, so a test can look at the bare
        // customer or make the calls itself.
        if (dressed) {
            c->SetAppearance(kSet);
            c->CreateScorePopup();
            c->CreateHeartOverlay();
        }
        return c;
    }

    // The frame an animated sprite shows, as the name that chose it.
    static std::string Shown(const std::shared_ptr<TAnimatedSprite>& sprite, const std::vector<std::string>& names) {
        // The list has to be the one the sprite's description was built from: frame 1 means
        // "Static" for a body, "Mad" for a head and "Idle" for a heart. A frame outside the list
        // gives "?", which makes a comparison fail instead of reading past the end.
        const int f = sprite->GetCurrentFrame();
        return f >= 0 && f < static_cast<int>(names.size()) ? names[static_cast<size_t>(f)] : "?";
    }

    // Make hands this same level to every customer, so what several customers report in one test
    // adds up here. It outlives customers held in a test body's local variables.
    FakeLevel level;
};

}  // namespace customertest
