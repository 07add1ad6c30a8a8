#include "game/minigames/spatreatmentfactory/FactoryHost.h"

#include <algorithm>
#include <climits>

#include "base/DebugLog.h"
#include "game/core/GuiScript.h"
#include "game/minigames/spatreatmentfactory/Hole.h"
#include "game/minigames/spatreatmentfactory/IngredientGenerator.h"
#include "game/minigames/spatreatmentfactory/PhysicsWorld.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

namespace QVR::SpaTreatmentFactory {

namespace {

// Truncation toward zero, kept inside the int range (NaN gives 0).
int TruncToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

// Sub-table {x = , y = } of a table; (0, 0) when missing.
TVec2 ReadXY(TLuaTable* table, const char* key) {
    if (!table) return TVec2();
    std::unique_ptr<TLuaTable> sub(table->GetTable(key));
    if (!sub) return TVec2();
    return TVec2(static_cast<float>(sub->GetNumber("x")), static_cast<float>(sub->GetNumber("y")));
}

}  // namespace

// ---- units

bool FactoryHost::IsUsableOutline(const Polygon& polygon) {
    if (polygon.size() > static_cast<size_t>(kMaxPolygonVertices)) return false;
    b2Vec2 vertices[kMaxPolygonVertices];
    for (size_t i = 0; i < polygon.size(); ++i) vertices[i] = ToWorld(TVec2(polygon[i].x, -polygon[i].y), false);
    return IsUsablePolygon(vertices, static_cast<int>(polygon.size()));
}

b2Vec2 FactoryHost::ToWorld(const TVec2& point, bool flip) {
    const float y = flip ? kScreenHeight - point.y : point.y;
    return b2Vec2(point.x / PixelsPerUnit, y / PixelsPerUnit);
}

TVec2 FactoryHost::ToPixels(const b2Vec2& point, bool flip) {
    const float y = point.y * PixelsPerUnit;
    return TVec2(point.x * PixelsPerUnit, flip ? kScreenHeight - y : y);
}

std::vector<FactoryHost::Polygon> FactoryHost::ReadShapePoints(TLuaTable* description) {
    std::vector<Polygon> polygons;
    if (!description) return polygons;
    const TVec2 center = ReadXY(description, "center");
    std::unique_ptr<TLuaTable> list(description->GetTable("shapePoints"));
    if (!list) return polygons;
    lua_State* L = list->GetState();
    list->Push();
    const int count = static_cast<int>(lua_getn(L, -1));
    lua_pop(L, 1);
    polygons.resize(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TLuaTable> polygon(list->GetTable(i + 1.0));
        if (!polygon) continue;
        polygon->Push();
        const int points = static_cast<int>(lua_getn(L, -1));
        lua_pop(L, 1);
        Polygon& out = polygons[static_cast<size_t>(i)];
        out.resize(static_cast<size_t>(std::max(points, 0)));
        for (int j = 0; j < points; ++j) {
            std::unique_ptr<TLuaTable> point(polygon->GetTable(j + 1.0));
            if (!point) continue;
            out[static_cast<size_t>(j)] = TVec2(static_cast<float>(point->GetNumber(1.0)) - center.x,
                                                static_cast<float>(point->GetNumber(2.0)) - center.y);
        }
    }
    return polygons;
}

// ---- life

FactoryHost::FactoryHost() : mContactListener(this) {}

FactoryHost::~FactoryHost() { DestroyWorld(); }

// ---- world

void FactoryHost::CreateWorld() {
    if (mWorld) return;
    TScript* script = Core::GetGuiScript();
    lua_State* L = script ? script->GetState() : nullptr;
    if (!L) {
        CreateWorld(nullptr);
        return;
    }
    LuaSafeGetGlobal(L, "world");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        CreateWorld(nullptr);
        return;
    }
    TLuaTable table(L);
    CreateWorld(&table);
}

void FactoryHost::CreateWorld(TLuaTable* table) {
    if (mWorld) return;
    const TVec2 upper = ReadXY(table, "upperBound");
    const TVec2 lower = ReadXY(table, "lowerBound");
    const TVec2 gravity = ReadXY(table, "gravity");
    mWorld = std::make_unique<PhysicsWorld>(b2Vec2(lower.x / PixelsPerUnit, lower.y / PixelsPerUnit),
                                            b2Vec2(upper.x / PixelsPerUnit, upper.y / PixelsPerUnit),
                                            b2Vec2(gravity.x, gravity.y), true);
    mWorld->SetContactListener(&mContactListener);
    mWorld->SetContactFilter(&mContactFilter);
}

void FactoryHost::DestroyWorld() {
    mWorld.reset();
    mContacts.count = 0;
}

void FactoryHost::StepWorld() {
    mContacts.count = 0;
    if (!mWorld) return;
    mWorld->Step(kTimeStep, kIterations);
    ProcessContacts(*this);
}

// ---- generators

void FactoryHost::SwitchOnGeneratorFor(int type) {
    for (IngredientGenerator* g : mIngredientGenerators) {
        if (g->GetIngredientType() == type) {
            g->SetWorking(true);
            return;
        }
    }
}

void FactoryHost::SwitchOffGenerators() {
    for (IngredientGenerator* g : mIngredientGenerators) g->SetWorking(false);
}

// ---- script functions

void FactoryHost::CreateIngredientGenerator(TLuaTable* description) {
    CreateWorld();
    if (!description) return;
    auto* generator = new IngredientGenerator(*this, description->GetString("generatorTextureName"));
    generator->SetTextureName(description->GetString("textureName"));
    generator->SetMaxDropNum(TruncToInt(description->GetNumber("maxDropNum")));
    generator->SetDropInterval(static_cast<uint32_t>(TruncToInt(description->GetNumber("uTimeBetweenCreation"))));
    const TVec2 drop = ReadXY(description, "dropPosition");
    generator->SetDropPosition(TVec3(drop.x, drop.y, 0.0f));
    const TVec2 maxVelocity = ReadXY(description, "maxvelocity");
    generator->SetMaxVelocity(TVec3(maxVelocity.x, maxVelocity.y, 0.0f));
    generator->SetIngredientType(TruncToInt(description->GetNumber("ingredientType", -1.0)));
    generator->SetGeneratorPosition(TVec3(ReadXY(description, "position"), 1.0f));
    generator->SetWorking(description->GetBool("working"));
    if (std::unique_ptr<TLuaTable> physics{description->GetTable("ingredientPhysics")}) {
        generator->SetPhysics(static_cast<float>(physics->GetNumber("friction")),
                              static_cast<float>(physics->GetNumber("radius")),
                              static_cast<float>(physics->GetNumber("restitution")),
                              static_cast<float>(physics->GetNumber("density")));
    }
    mIngredientGenerators.push_back(generator);
    AddEntity(generator);
}

void FactoryHost::CreateHole(TLuaTable* description) {
    CreateWorld();
    if (!description) return;
    std::vector<Polygon> polygons = ReadShapePoints(description);
    if (polygons.empty() || !IsUsableOutline(polygons.front())) {
        DebugLog("ERROR: treatment factory: CreateHole without a usable polygon in \"shapePoints\"; no hole");
        return;
    }
    auto* hole = new Hole(*this, description->GetString("textureName"), std::move(polygons.front()));
    hole->SetSize(static_cast<unsigned>(static_cast<float>(hole->GetWidth()) * 0.8f),
                  static_cast<unsigned>(static_cast<float>(hole->GetHeight()) * 0.8f));
    hole->SetPosition(TVec3(ReadXY(description, "position"), 1.0f));
    hole->CreateBody();
    AddEntity(hole);
    mHoles.push_back(hole);
}

}  // namespace QVR::SpaTreatmentFactory
