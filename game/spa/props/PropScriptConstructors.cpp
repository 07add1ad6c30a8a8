// The level scripts' constructors of floor props: "Decoration",
// "Treatment" and "TreatmentBin", each with a description table.

#include "base/DebugLog.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/core/tweening/ScriptTables.h"
#include "game/spa/level/SpaHost.h"
#include "game/spa/props/Decoration.h"
#include "game/spa/props/Treatment.h"
#include "game/spa/props/TreatmentBin.h"
#include "graphics/TSprite.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Tovereld2 {

namespace {

// The running activity, or null with a log line naming the constructor.
SpaHost* HostFor(const char* constructor) {
    SpaHost* host = SpaHost::Get();
    if (!host) DebugLog("%s: no running activity, nothing made", constructor);
    return host;
}

// A decoration that could not find its picture is not made.
template <class T>
T* Keep(T* made, const TString& name, const char* constructor) {
    // On failure the object is deleted here, before the callers hand it to the host, so they only
    // have to test for null.
    if (made->GetSprite()) return made;
    DebugLog("%s: no picture \"%s\", nothing made", constructor, name.CStr());
    delete made;
    return nullptr;
}

}  // namespace

void Decoration::CreateFromScript(TLuaTable* description) {
    if (!description) return;
    const TString name = description->GetString("textureName");
    if (name.IsEmpty()) return;
    // The host is checked before the decoration is built, because MakeSprite asks it for pictures.
    SpaHost* host = HostFor("Decoration");
    if (!host) return;
    Decoration* decoration = Keep(new Decoration(name), name, "Decoration");
    if (!decoration) return;
    // Read before AddEntity, so the host receives a decoration that already has its described
    // values.
    decoration->ReadDescription(description);
    host->AddEntity(decoration);
}

void TreatmentBin::CreateFromScript(TLuaTable* description) {
    if (!description) return;
    const TString name = description->GetString("textureName");
    if (name.IsEmpty()) return;
    SpaHost* host = HostFor("TreatmentBin");
    // HostFor logs a missing activity; an activity that is not a spa level is passed over without
    // a log line.
    if (!host || !host->IsSpaLevel()) return;
    TreatmentBin* bin = Keep(new TreatmentBin(name), name, "TreatmentBin");
    if (!bin) return;
    bin->ReadDescription(description);
    host->SetTreatmentBin(bin);
}

void Treatment::CreateFromScript(TLuaTable* description) {
    if (!description) return;
    const int type = Core::Tweening::TruncateToInt(description->GetNumber("type", -1.0));
    // The type indexes the shared tables.
    if (type < 0 || type >= kTypes) {
        // A table without "type" yields -1 and is passed over silently, while a type of 3 is
        // logged.
        if (type != -1) DebugLog("Treatment: no treatment type %d, nothing made", type);
        return;
    }
    SpaHost* host = HostFor("Treatment");
    if (!host || !host->IsSpaLevel()) return;
    const bool enhanced = description->GetBool("enhanced", false);
    const float cost = static_cast<float>(description->GetNumber("cost", -1.0));
    if (enhanced) {
        const int stock = host->GetTreatmentStock(type);
        // Checked before the jar is built, since the constructor already adds it to the level. An
        // entry that is out of stock also leaves the price as it was.
        if (stock <= 0) return;
        auto* jar = new Treatment(static_cast<unsigned>(type), true, stock);
        jar->ReadDescription(description);
        // Plain and enhanced jars of a type share one price, so the last jar made sets it; without
        // "cost" it becomes -1.
        SetCost(type, cost);
        // The description moves the jar; its depth stays where it stands now.
        jar->SetPosition(jar->GetPosition());
        jar->SetZ(jar->GetZ());
        AddEnhancedJar(jar);
        return;
    }
    // The constructor hands the jar to the host, so no AddEntity follows here. The -1 marks uses
    // that are not counted.
    auto* jar = new Treatment(static_cast<unsigned>(type), false, -1);
    jar->ReadDescription(description);
    SetCost(type, cost);
    SetPlainJar(jar);
}

namespace {
// Nothing else here refers to these objects: constructing them during static initialisation is
// what ties each script name to its function.
Core::ScriptConstructorRegistration gDecoration("Decoration", &Decoration::CreateFromScript);
Core::ScriptConstructorRegistration gTreatment("Treatment", &Treatment::CreateFromScript);
Core::ScriptConstructorRegistration gTreatmentBin("TreatmentBin", &TreatmentBin::CreateFromScript);
}  // namespace

}  // namespace QVR::Tovereld2
