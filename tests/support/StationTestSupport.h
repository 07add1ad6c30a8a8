/*
 * Drives one station through its messages and lets a test read back what came of them. The
 * fixture's MakeStation ties a TestStation to the fake host and the trace, and Deliver sends a
 * code through the host's dispatcher to the station. Calls the station then makes on the host, or
 * messages that reach a fake customer or worker, append lines that the test fetches with
 * Trace::Take. Pointers are turned into names through a table keyed by the Entity address, which
 * each fake fills in as it is constructed. KindFlags supplies the answers of the virtual kind
 * queries, while an optional StationKindConfig supplies the base numbers and upgrade records.
 */
#pragma once
// Stations under test: a kind whose code and behaviour flags each test
// chooses, a customer and a worker that record the messages they get, and a
// host that records what the station reports to the level and the game. All
// of it writes one trace, in order, so a test compares whole sequences.
//
// The fixture gives a window manager whose screen clock times the station,
// a temporary assets folder for pictures and scripts, and a log.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/TClock.h"
#include "fs/FileIndex.h"
#include "game/core/drawing/ProgressBar.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/core/entities/EntityMessage.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationKindConfig.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStates.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "support/EncodedPng.h"
#include "support/WindowTestSupport.h"

namespace stationtest {

using QVR::Core::Entity;
using QVR::Core::EntityMessage;
using QVR::Tovereld2::Station;
using QVR::Tovereld2::StationCustomer;
using QVR::Tovereld2::StationHost;
using QVR::Tovereld2::StationKindConfig;
using QVR::Tovereld2::StationUpgradeRecord;
using QVR::Tovereld2::StationWorker;
using Lines = std::vector<std::string>;

// Everything that happened, in order, with names for the pointers involved.
struct Trace {
    Lines lines;
    // Keyed by the address of the Entity part. The fakes have several bases, so a pointer to
    // another base of the same object can hold a different address and would not be found.
    std::map<const void*, std::string> names;

    // An unregistered pointer gives "?" rather than failing, so a "?" in a trace often means that
    // the address was not that of the Entity part.
    std::string Name(const void* p) const {
        if (!p) return "null";
        auto it = names.find(p);
        return it != names.end() ? it->second : "?";
    }
    void Add(const std::string& line) { lines.push_back(line); }
    // The lines so far, and a fresh start.
    Lines Take() {
        // The swap leaves lines empty but does not touch names, so objects registered earlier keep
        // their names in the next stretch of the trace.
        Lines out;
        out.swap(lines);
        return out;
    }
};

// "<receiver><<code> <sender>".
inline std::string MessageLine(const Trace& t, const std::string& receiver, const EntityMessage& m) {
    // With receiver "st", code 7 and a sender registered as "anna" this gives "st<7 anna"; a null
    // sender gives "st<7 null".
    return receiver + "<" + std::to_string(m.message) + " " + t.Name(m.sender);
}

class FakeCustomer : public QVR::Core::DraggableEntity, public StationCustomer {
public:
    FakeCustomer(Trace* trace, const char* name) : DraggableEntity(TSprite::Create(0)), mTrace(trace), mName(name) {
        // The cast picks the address under which Trace::Name looks the object up; a plain this
        // would register the start of the whole object, which need not be the same.
        trace->names[static_cast<Entity*>(this)] = name;
    }

    // The public fields are what the getters below return, so a test can change them at any moment
    // and the next query sees the new value.
    int hearts = 3;
    int wishedKind = -1;
    bool servable = true;
    bool stealing = false;
    std::shared_ptr<TSprite> body;

    Entity* GetEntity() override { return this; }
    int GetHearts() const override { return hearts; }
    int GetWishedKind() const override { return wishedKind; }
    bool CanBeServed() const override { return servable; }
    std::shared_ptr<TSprite> GetBodySprite() const override { return body; }
    bool IsStealingTreatments() const override { return stealing; }
    bool figureHidden = false;
    bool clicked = false;
    void HideFigure() override { figureHidden = true; }
    void ShowFigure() override { figureHidden = false; }
    bool WasClicked() const override { return clicked; }

    // Records the message and reports it as handled without acting on it: hearts, wishes and the
    // other fields change only when the test changes them.
    bool HandleMessage(const EntityMessage& m) override {
        mTrace->Add(MessageLine(*mTrace, mName, m));
        return true;
    }

private:
    Trace* mTrace;
    std::string mName;
};

// A worker that does nothing by itself: messages and WalkOnOrIdle leave a line in the trace, and
// no movement is started here.
class FakeWorker : public QVR::Core::MovableEntity, public StationWorker {
public:
    FakeWorker(Trace* trace, const char* name, bool heroine = false)
        : MovableEntity(TSprite::Create(0)), heroine(heroine), mTrace(trace), mName(name) {
        trace->names[static_cast<Entity*>(this)] = name;
    }

    bool heroine;

    Entity* GetEntity() override { return this; }
    bool IsHeroine() const override { return heroine; }
    float shiatsuBonus = 0;
    // The bonus counts for the shiatsu mat alone; for every other kind the answer is 0, whatever
    // shiatsuBonus holds.
    float GetGearBonus(int kind) const override { return kind == Station::kShiatsuMat ? shiatsuBonus : 0.0f; }
    void WalkOnOrIdle() override { mTrace->Add(mName + " walks on or idles"); }

    bool HandleMessage(const EntityMessage& m) override {
        mTrace->Add(MessageLine(*mTrace, mName, m));
        return true;
    }

private:
    Trace* mTrace;
    std::string mName;
};

// Answers the station's questions from public fields and keeps what it is handed. Only reports of
// green points, reminders, tutorial events and the treatment bin go into the trace; sounds,
// particles, stations and entities are kept in containers for the test to inspect. The raw
// pointers are not owned.
class FakeHost : public StationHost {
public:
    explicit FakeHost(Trace* trace) : dispatcher(nullptr), mTrace(trace) {}

    QVR::Core::MessageDispatcher dispatcher;
    StationWorker* heroine = nullptr;
    std::vector<Station*> stations;
    // Positions by node number, filled in by the test; a node left out makes GetNodePosition fail.
    std::map<int, TVec3> nodes;
    float greenPoints = 0;
    std::shared_ptr<TTexture> glow;
    int glowRequests = 0;
    Lines soundRequests;
    std::map<TLuaParticleSystem*, TVec3> particles;

    void AddStation(Station* station) override { stations.push_back(station); }
    StationWorker* GetHeroine() override { return heroine; }
    void AddGreenPoints(float points) override {
        // Keeps a running total as well as a line per call: reports of 5 and 2.5 leave greenPoints
        // at 7.5 and the lines "green 5" and "green 2.5".
        greenPoints += points;
        mTrace->Add("green " + Number(points));
    }
    void ReportReminder(QVR::Tovereld2::ReminderEvent event, Station* station) override {
        mTrace->Add("reminder " + std::to_string(static_cast<int>(event)) + " " +
                    mTrace->Name(static_cast<Entity*>(station)));
    }
    void ReportTutorialEvent(int event, Station* station) override {
        mTrace->Add("tutorial " + std::to_string(event) + " " + mTrace->Name(static_cast<Entity*>(station)));
    }
    void PlayTreatmentBin(bool glowing) override { mTrace->Add(glowing ? "bin glowing" : "bin idle"); }
    bool GetNodePosition(int node, TVec3* position) override {
        // Looks up with find, since operator[] would create the missing node at a default
        // position. On failure the caller's position is left unwritten.
        auto it = nodes.find(node);
        if (it == nodes.end()) return false;
        *position = it->second;
        return true;
    }
    QVR::Core::MessageDispatcher* GetDispatcher() override { return &dispatcher; }
    std::shared_ptr<TSound> GetSound(const TString& name) override {
        // The requested name is kept so a test can check it, but the answer is a null sound, so
        // nothing is played from here.
        soundRequests.push_back(name.CStr());
        return nullptr;
    }
    // Attaching the same system again replaces its position, and detaching erases it, so the map
    // holds just the systems still attached.
    void AttachParticles(TLuaParticleSystem* system, const TVec3& position) override { particles[system] = position; }
    void DetachParticles(TLuaParticleSystem* system) override { particles.erase(system); }
    std::shared_ptr<TTexture> GetGlowTexture(const std::shared_ptr<TTexture>& texture, int size, const TVec4& colour,
                                             float strength, int passes) override {
        // The expectations pin the exact arguments of a glow request; a station that asks for
        // another size, colour, strength or pass count fails the running test. The result is null
        // unless the test has set glow.
        ++glowRequests;
        EXPECT_TRUE(texture);
        EXPECT_EQ(size, 6);
        EXPECT_EQ(colour, TVec4(1, 1, 1, 1));
        EXPECT_EQ(strength, 6.0f);
        EXPECT_EQ(passes, 1);
        return glow;
    }

    // What the front-of-house and simple kinds ask.
    bool tutorial = false;
    // While this is false, GetActivityInfo returns false and writes neither output, so level and
    // sublevel have no effect until it is set.
    bool hasActivityInfo = false;
    int level = 0;
    int sublevel = 0;
    std::vector<StationCustomer*> customers;
    StationWorker* janitor = nullptr;
    Station* cashRegister = nullptr;
    Station* restRoom = nullptr;
    int meditationBonus = 0;
    std::vector<Entity*> entities;

    bool IsTutorialRunning() override { return tutorial; }
    bool GetActivityInfo(int* l, int* s) override {
        if (!hasActivityInfo) return false;
        *l = level;
        *s = sublevel;
        return true;
    }
    std::vector<StationCustomer*> GetCustomers() override { return customers; }
    StationWorker* GetJanitor() override { return janitor; }
    void SetCashRegister(Station* reg) override { cashRegister = reg; }
    Station* GetCashRegister() override { return cashRegister; }
    void SetRestRoom(Station* room) override { restRoom = room; }
    int GetMeditationBonus() override { return meditationBonus; }
    bool AddEntity(Entity* entity) override {
        entities.push_back(entity);
        return false;
    }

    static std::string Number(float v) {
        char buf[32];
        // The %g format drops trailing zeros and keeps six significant digits, so 3.0f is written
        // as "3" and 0.1f as "0.1". Expected trace lines must use this form.
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    }

private:
    Trace* mTrace;
};

// The behaviour a test kind shows; the defaults are the base station's.
struct KindFlags {
    int kind = Station::kTreatmentChair;
    bool usesItem = false;
    bool readyForItem = false;
    bool needsSetupAfterWork = false;
    bool hasPostWork = false;
    bool worksOnWorkerArrival = true;
    bool workerServes = false;
    bool startsWithWorkerPresent = false;
    std::optional<bool> workerWorksDuringService;  // unset: WorkerServes
    bool onSetupStart = true;
    bool needsWorker = false;
    bool startsOnCustomerArrival = true;
    bool hasNextCustomer = false;
    float workerBonus = 0;
    float workingTimeFactor = 1;
    // Base values but no upgrade records (the register slot, the rest room).
    bool noRecords = false;
    // These are bare pointers, copied along with the flags, so the text must outlive the station;
    // string literals do.
    const char* typeName = "teststation";
    const char* spriteVariant = "";
    const char* workingSound = "";
    const char* setupSound = "";
};

// A worker-served station: the treatment chair's flags.
inline KindFlags ServedKind(int kind = Station::kTreatmentChair) {
    // Starts from the defaults, so flags not set here, such as worksOnWorkerArrival and
    // startsOnCustomerArrival, stay true.
    KindFlags f;
    f.kind = kind;
    f.needsWorker = true;
    f.workerServes = true;
    f.hasPostWork = true;
    return f;
}

// A station whose kind queries read flags and config on each call. Code that is not overridden
// here, including the handling of messages, is Station's own.
class TestStation : public Station {
public:
    TestStation(StationHost* host, Trace* trace, const KindFlags& flags, const char* name,
                StationKindConfig* config = nullptr)
        : Station(host), flags(flags), config(config), mTrace(trace), mName(name) {
        trace->names[static_cast<Entity*>(this)] = name;
        // Comes last because entering a state may call the virtual methods below: by now the
        // flags, config and trace are initialised and the name is registered. While Station's own
        // constructor runs, the overrides of this class are not yet in effect.
        GetStateMachine().ChangeState(QVR::Tovereld2::StateStationIdle::Instance());
    }

    // A copy of the flags passed in; to change behaviour in the middle of a test, change this
    // member and not the original.
    KindFlags flags;
    // Not owned, and may be null, in which case the base values are 0 and there are no upgrade
    // records.
    StationKindConfig* config;
    // Messages the station gets are traced when set.
    bool traceOwnMessages = false;

    int GetKind() const override { return flags.kind; }
    const char* GetTypeName() const override { return flags.typeName; }
    bool UsesItem() override { return flags.usesItem; }
    bool IsReadyForItem() override { return flags.readyForItem; }
    bool NeedsSetupAfterWork() override { return flags.needsSetupAfterWork; }
    bool HasPostWork() override { return flags.hasPostWork; }
    bool WorksOnWorkerArrival() override { return flags.worksOnWorkerArrival; }
    bool WorkerServes() override { return flags.workerServes; }
    bool StartsWithWorkerPresent() override { return flags.startsWithWorkerPresent; }
    bool WorkerWorksDuringService() override {
        // The condition tests whether the flag was set, not its value: a flag set to false returns
        // false, and only an unset one falls through to Station's rule.
        return flags.workerWorksDuringService ? *flags.workerWorksDuringService : Station::WorkerWorksDuringService();
    }
    bool OnSetupStart() override { return flags.onSetupStart; }
    bool NeedsWorker() override { return flags.needsWorker; }
    bool StartsOnCustomerArrival() override { return flags.startsOnCustomerArrival; }
    bool HasNextCustomer() override { return flags.hasNextCustomer; }
    float GetWorkerBonus() override { return flags.workerBonus; }
    float GetWorkingTimeFactor() override { return flags.workingTimeFactor; }
    TString GetSpriteVariant() override { return flags.spriteVariant; }
    TString GetWorkingSoundName() override { return flags.workingSound; }
    TString GetSetupSoundName() override { return flags.setupSound; }

    uint16_t GetBaseWorkingTime() override { return config ? config->GetBaseWorkingTime() : 0; }
    uint16_t GetBaseSetupTime() override { return config ? config->GetBaseSetupTime() : 0; }
    float GetBasePrice() override { return config ? config->GetBasePrice() : 0; }
    float GetBaseRelaxationFactor() override { return config ? config->GetBaseRelaxationFactor() : 0; }
    int32_t GetBasePatienceIncrement() override { return config ? config->GetBasePatienceIncrement() : 0; }
    uint16_t GetBaseGreenPoints() override { return config ? config->GetBaseGreenPoints() : 0; }
    int GetBaseCapacity() override { return config ? config->GetBaseCapacity() : 0; }
    const StationUpgradeRecord* GetUpgradeRecord(uint32_t index) override {
        // With noRecords set the base values above still come from config; only the records are
        // withheld.
        return config && !flags.noRecords ? config->GetUpgradeRecord(index) : nullptr;
    }
    TVec3 GetWorkingOverlayDisp() override { return config ? config->GetWorkingOverlayDisp() : TVec3(0, 0, 1); }
    TVec3 GetGreenPointsDisp() override { return config ? config->GetGreenPointsDisp() : TVec3(0, 0, 1); }

    // This hook and the four after it only write a line and do not call Station's versions, so a
    // trace shows when the station reached each point.
    void OnPotChosen(bool directHit) override { mTrace->Add(mName + " pot " + (directHit ? "direct" : "inner")); }
    void UseTreatmentCharge() override { mTrace->Add(mName + " uses a charge"); }
    void PlayPourSound() override { mTrace->Add(mName + " pours"); }
    void OnItemApplied() override { mTrace->Add(mName + " item applied"); }
    void OnCalled() override { mTrace->Add(mName + " called"); }

    bool HandleMessage(const EntityMessage& m) override {
        // Written before the message is handled, so the line stands ahead of those that the
        // handling causes.
        if (traceOwnMessages) mTrace->Add(MessageLine(*mTrace, mName, m));
        return Station::HandleMessage(m);
    }

private:
    Trace* mTrace;
    std::string mName;
};

class StationTest : public WindowTest {
protected:
    StationTest() : host(&trace) {
        TTexture::RegisterAssetKinds();
        // The timer is set before the screen clock starts, so the clock starts with the timer at
        // 10000.
        timer.Set(10000);
        screen->GetClock().Start();
    }
    // The dragged entity is kept outside the fixture; clearing it stops a drag left unfinished by
    // one test from reaching the next.
    ~StationTest() override { QVR::Core::DraggableEntity::ClearDragged(); }

    // A picture file under the assets folder ("common/stations/x/1").
    void PutPicture(const std::string& name, int w, int h, uint32_t argb = 0xFFFFFFFFu) {
        // The name is given without its extension: "common/stations/x/1" becomes
        // assets/common/stations/x/1.png in the temporary folder.
        WriteAsset(name + ".png", EncodedPng(w, h, argb));
    }
    void PutPicture(const std::string& name, int w, int h, const std::function<uint32_t(int, int)>& argb) {
        WriteAsset(name + ".png", EncodedPng(w, h, argb));
    }
    // Writes the file and enters it in the file index.
    void WriteAsset(const std::string& name, const std::string& bytes) {
        // The file must be on disk before the scan, which is what enters it in the index.
        tmp.Write("assets/" + name, bytes);
        ScanAssetFolder((tmp / "assets").c_str(), "");
    }

    std::unique_ptr<TestStation> MakeStation(const KindFlags& flags, const char* name = "st",
                                             StationKindConfig* config = nullptr) {
        // The station keeps pointers to the fixture's host and trace and to the caller's config,
        // so it must not outlive them.
        return std::make_unique<TestStation>(&host, &trace, flags, name, config);
    }
    // Delivers a message at once, as customers, workers and items send it.
    bool Deliver(Station* station, void* sender, int code) {
        // The sender travels as an untyped pointer and is not adjusted. Passing a FakeCustomer
        // pointer directly hands over the start of the object, which the trace may show as "?".
        return host.dispatcher.Send(0, sender, station, code);
    }
    // Taking an Entity pointer makes the compiler convert a fake to its Entity part first, so the
    // sender matches its entry in the name table.
    bool From(Station* station, Entity* sender, int code) { return Deliver(station, sender, code); }

    bool InState(Station* s, const QVR::Core::State<Station>& state) { return s->GetStateMachine().IsInState(state); }

    // Declared before host, which writes to it, so it is destroyed after host.
    Trace trace;
    FakeHost host;
};

}  // namespace stationtest
