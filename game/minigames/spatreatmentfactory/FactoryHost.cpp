/*
 * Builds the minigame from Lua descriptions and owns the physics world its pieces live in. Each
 * script function calls CreateWorld first, so whichever runs first makes the world and the rest
 * share it. StepWorld advances that world and then handles the contacts gathered during the step.
 * The generator lists let ClearField empty the field between rounds, while FindCoveredHole and
 * PushTarget tell a dropped piece whether it has to move. Script data is in pixels with y
 * downward, so positions and outlines pass through ToWorld on their way to the physics.
 */
#include "game/minigames/spatreatmentfactory/FactoryHost.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/DebugLog.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/scripting/GuiScript.h"
#include "game/minigames/spatreatmentfactory/Basket.h"
#include "game/minigames/spatreatmentfactory/BasketManager.h"
#include "game/minigames/spatreatmentfactory/ConveyorBelt.h"
#include "game/minigames/spatreatmentfactory/ConveyorBeltGenerator.h"
#include "game/minigames/spatreatmentfactory/Hole.h"
#include "game/minigames/spatreatmentfactory/IngredientGenerator.h"
#include "game/minigames/spatreatmentfactory/PhysicsWorld.h"
#include "game/minigames/spatreatmentfactory/PlanePiece.h"
#include "game/minigames/spatreatmentfactory/PlanePieceGenerator.h"
#include "gui/TWindow.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

namespace QVR::SpaTreatmentFactory {

namespace {

// Truncation toward zero, kept inside the int range (NaN gives 0).
int TruncToInt(double v) {
    // NaN is the one value unequal to itself. It has to be caught here, since both range checks
    // are false for it and converting it to int is undefined.
    if (!(v == v)) return 0;
    // Converting a double outside the int range is undefined in C++, so both ends are cut off
    // before the cast.
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

// Sub-table {x = , y = } of a table; (0, 0) when missing.
TVec2 ReadXY(TLuaTable* table, const char* key) {
    // Accepting a null table lets CreateWorld(nullptr) run through the same code and get zeros.
    if (!table) return TVec2();
    // GetTable hands over a wrapper the caller must delete, hence the unique_ptr here and at the
    // other calls.
    std::unique_ptr<TLuaTable> sub(table->GetTable(key));
    if (!sub) return TVec2();
    return TVec2(static_cast<float>(sub->GetNumber("x")), static_cast<float>(sub->GetNumber("y")));
}

// Length of a Lua list (0 for null).
int ListLength(TLuaTable* list) {
    if (!list) return 0;
    // The list is pushed just to be measured; the pop puts the Lua stack back as it was.
    lua_State* L = list->GetState();
    list->Push();
    const int n = static_cast<int>(lua_getn(L, -1));
    lua_pop(L, 1);
    return std::max(n, 0);
}

// Entry i (from 1) of a list of number lists, its first `count` numbers;
// a missing or non-table entry repeats `previous` with a log line.
bool ReadNumbers(TLuaTable* list, int i, int count, float* values, const char* what) {
    std::unique_ptr<TLuaTable> entry(list ? list->GetTable(static_cast<double>(i)) : nullptr);
    if (!entry) {
        DebugLog("ERROR: treatment factory: \"%s\" entry %d is missing or no table; the previous one repeats", what,
                 i);
        return false;
    }
    // Lua lists count from 1, so slot k comes from index k + 1. On failure values isn't touched,
    // which is why callers keep their own previous entry.
    for (int k = 0; k < count; ++k) values[k] = static_cast<float>(entry->GetNumber(k + 1.0));
    return true;
}

// A description's "piecePhysics" {friction, restitution, density}.
bool ReadPiecePhysics(TLuaTable* description, float* friction, float* restitution, float* density) {
    // When this returns false the three outputs are not written, so callers must test the result
    // before using them.
    std::unique_ptr<TLuaTable> physics(description->GetTable("piecePhysics"));
    if (!physics) return false;
    *friction = static_cast<float>(physics->GetNumber("friction"));
    *restitution = static_cast<float>(physics->GetNumber("restitution"));
    *density = static_cast<float>(physics->GetNumber("density"));
    return true;
}

// The two "boxScorePosition" entries (first (0, 0, 1)).
void ReadBoxPositions(TLuaTable* description, TVec3* first, TVec3* second) {
    std::unique_ptr<TLuaTable> list(description->GetTable("boxScorePosition"));
    float v[2] = {0.0f, 0.0f};
    TVec3 previous(0.0f, 0.0f, 1.0f);
    TVec3* out[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        // With a single entry in the list the second box lands on the first; with none, both get
        // (0, 0, 1).
        if (ReadNumbers(list.get(), i + 1, 2, v, "boxScorePosition")) previous = TVec3(v[0], v[1], 1.0f);
        *out[i] = previous;
    }
}

// The belt keys a script or a stock description shares.
ConveyorBelt::Params ReadBeltParams(TLuaTable* d) {
    ConveyorBelt::Params p;
    p.cogNumber = TruncToInt(d->GetNumber("cognumber"));
    p.cogWidth = TruncToInt(d->GetNumber("cogwidth"));
    p.cogHeight = TruncToInt(d->GetNumber("cogheight"));
    p.width = TruncToInt(d->GetNumber("width"));
    p.height = TruncToInt(d->GetNumber("height"));
    p.motorSpeed = static_cast<float>(d->GetNumber("motorspeed"));
    p.maxMotorForce = static_cast<float>(d->GetNumber("maxmotorforce"));
    // Scripts give degrees and the belt wants radians: 90 becomes about 1.5708.
    p.angle = static_cast<float>(d->GetNumber("angle")) * 3.1415927f / 180.0f;
    p.direction = TVec2(static_cast<float>(d->GetNumber("directionX")), static_cast<float>(d->GetNumber("directionY")));
    // A negative count becomes an empty row, so the belt is a plain box without cogs.
    if (p.cogNumber < 0) p.cogNumber = 0;
    return p;
}

}  // namespace

// ---- units

bool FactoryHost::PieceArea::Contains(float x, float y) const {
    // The coordinates are truncated first, and the right and lower edges are outside. With x1 = 0
    // and x2 = 100, an x of 99.9 becomes 99 and is inside, 100 is outside, and -0.5 becomes 0 and
    // still counts as inside.
    const int ix = TruncToInt(x), iy = TruncToInt(y);
    return x1 <= ix && ix < x2 && y1 <= iy && iy < y2;
}

PhysicsPolygonDef FactoryHost::PolygonDef(const Polygon& polygon) {
    PhysicsPolygonDef def;
    def.vertexCount = static_cast<int>(polygon.size());
    // An outline with too many points comes back with its real count but no vertices filled in, so
    // the fixed array isn't overrun. IsUsableOutline rejects such outlines beforehand.
    if (def.vertexCount > kMaxPolygonVertices) return def;
    for (int i = 0; i < def.vertexCount; ++i) {
        const TVec2& p = polygon[static_cast<size_t>(i)];
        // Outline points are offsets from the entity's centre, so turning y upward is a change of
        // sign and not a flip by the screen height.
        def.vertices[i] = ToWorld(TVec2(p.x, -p.y), false);
    }
    return def;
}

bool FactoryHost::IsUsableOutline(const Polygon& polygon) {
    // Must come before the loop, because the local array has room for kMaxPolygonVertices points.
    // The points are then converted exactly as in PolygonDef, so the test sees the shape the
    // physics would get.
    if (polygon.size() > static_cast<size_t>(kMaxPolygonVertices)) return false;
    b2Vec2 vertices[kMaxPolygonVertices];
    for (size_t i = 0; i < polygon.size(); ++i) vertices[i] = ToWorld(TVec2(polygon[i].x, -polygon[i].y), false);
    return IsUsablePolygon(vertices, static_cast<int>(polygon.size()));
}

// Use flip for positions on the screen, whose y counts from the top, and leave it off for offsets
// and lengths. A position 100 pixels below the top becomes (kScreenHeight - 100) / PixelsPerUnit.
b2Vec2 FactoryHost::ToWorld(const TVec2& point, bool flip) {
    const float y = flip ? kScreenHeight - point.y : point.y;
    return b2Vec2(point.x / PixelsPerUnit, y / PixelsPerUnit);
}

// Undoes ToWorld when called with the same flip; mixing the two mirrors the point.
TVec2 FactoryHost::ToPixels(const b2Vec2& point, bool flip) {
    const float y = point.y * PixelsPerUnit;
    return TVec2(point.x * PixelsPerUnit, flip ? kScreenHeight - y : y);
}

// Gives the outlines relative to "center". With a centre of (50, 40) the point (60, 30) becomes
// (10, -10), still in pixels with y downward. A null description or a missing "shapePoints" gives
// an empty list.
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
        // A missing polygon leaves an empty outline in its slot, so the ones after it keep their
        // index. A missing point likewise keeps its slot with the default value.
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

// The world goes first, then the line; the layers delete the entities.
FactoryHost::~FactoryHost() {
    DestroyWorld();
    mBasketManager.reset();
    mLooseBaskets.clear();
}

// ---- world

void FactoryHost::CreateWorld() {
    // Keeps the existing world and its bodies when a later script function asks again.
    if (mWorld) return;
    TScript* script = Core::GetGuiScript();
    lua_State* L = script ? script->GetState() : nullptr;
    if (!L) {
        CreateWorld(nullptr);
        return;
    }
    LuaSafeGetGlobal(L, "world");
    // The lookup leaves a value on the stack even when the global isn't a table, so it has to be
    // popped before falling back to a world with zero bounds and gravity.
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
    // The bounds are given in pixels and get scaled, while gravity is used as it stands, so
    // scripts must give it in world units.
    mWorld = std::make_unique<PhysicsWorld>(b2Vec2(lower.x / PixelsPerUnit, lower.y / PixelsPerUnit),
                                            b2Vec2(upper.x / PixelsPerUnit, upper.y / PixelsPerUnit),
                                            b2Vec2(gravity.x, gravity.y), true);
    // The world gets pointers to members of this host, so it must not outlive them; the destructor
    // drops it first.
    mWorld->SetContactListener(&mContactListener);
    mWorld->SetContactFilter(&mContactFilter);
}

void FactoryHost::DestroyWorld() {
    mWorld.reset();
    // Contacts collected from the old world must not be handled once its bodies are gone.
    mContacts.count = 0;
}

void FactoryHost::StepWorld() {
    // Cleared before the world is checked, so no old contacts remain even when there is nothing to
    // step.
    mContacts.count = 0;
    if (!mWorld) return;
    mWorld->Step(kTimeStep, kIterations);
    // Contacts are handled after Step returns because Box2D locks the world during a step, and
    // bodies can't be created or destroyed from inside its callbacks. Each call advances by the
    // same fixed time, whatever the real frame time.
    ProcessContacts(*this);
}

// ---- generators

void FactoryHost::SwitchOnGeneratorFor(int type) {
    // Stops at the first generator of the type, so a second one with the same type stays as it
    // was. Generators that are already working aren't switched off.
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

void FactoryHost::ClearField() {
    // The generators stop first, so no new ingredients drop onto a field that is being cleared.
    // Belts and pieces made directly by the script have no stock and are not reached from here.
    SwitchOffGenerators();
    for (PlanePieceGenerator* g : mPieceGenerators) g->SendAway();
    for (ConveyorBeltGenerator* g : mBeltGenerators) g->SendAway();
    for (IngredientGenerator* g : mIngredientGenerators) g->MarkIngredientsInactive();
}

// The stocks read these values when they send their belts away, so the line has to be set before
// ClearField for the belts to move.
void FactoryHost::SetLine(const TVec3& direction, float speed) {
    mLineDirection = TVec3(direction.x, direction.y, 1.0f);
    mLineSpeed = speed;
}

// ---- placing rules

TVec3 FactoryHost::FindCoveredHole(Core::Entity* entity) {
    // The early return also covers the front() call below, which needs at least one hole.
    if (mHoles.empty() || !entity) return NoTarget();
    constexpr float kPi = 3.1415927f;
    // The radius of a circle with the same area as the hole's sprite: 80 by 80 gives sqrt(6400 /
    // pi), about 45 pixels. It is taken from the first hole and used for all of them, so holes are
    // expected to share one size.
    const float radius =
        std::sqrt(static_cast<float>(mHoles.front()->GetWidth()) * static_cast<float>(mHoles.front()->GetHeight()) / kPi);
    float r;
    // A belt is long and flat, so an equal-area circle would miss its ends: 200 by 20 gives about
    // 36 pixels, while half its width is 100. Other entities use the equal-area radius.
    if (auto* belt = Core::GameCast<ConveyorBelt>(entity))
        r = static_cast<float>(belt->GetParams().width / 2);
    else
        r = std::sqrt(static_cast<float>(entity->GetWidth()) * static_cast<float>(entity->GetHeight()) / kPi);
    const TVec3 at = entity->GetPosition();
    const TDrawParams parent = entity->GetParentWorldTransform();
    // Tests one point on the hole's rim against the entity's own HitTest, so its real shape
    // decides and not just its bounding circle.
    auto hits = [&](const TVec3& centre, float angle) {
        const TPoint probe{static_cast<int>(centre.x + std::cos(angle) * radius),
                           static_cast<int>(centre.y + std::sin(angle) * radius)};
        return entity->HitTest(probe, parent, -1) != nullptr;
    };
    for (Hole* hole : mHoles) {
        const TVec3 centre = hole->GetPosition();
        const float dx = at.x - centre.x, dy = at.y - centre.y;
        // A cheap distance check with 5 pixels to spare, which saves the up to 41 hit tests below
        // for holes that are clearly too far away.
        if (!(std::sqrt(dx * dx + dy * dy) < r + radius + 5.0f)) continue;
        // Right over the centre every way is as good as another.
        const float base = (dx == 0.0f && dy == 0.0f) ? 0.0f : std::atan2(dy, dx);
        // The rim point facing the entity is the likeliest to be covered, so it goes first. The
        // loops then walk away from it both ways in steps of 0.2 radians, 4 radians each way,
        // which together is more than the full circle of about 6.28.
        bool hit = hits(centre, base);
        for (int k = 1; k <= 20 && !hit; ++k) hit = hits(centre, base + 0.2f * static_cast<float>(k));
        for (int k = 1; k <= 20 && !hit; ++k) hit = hits(centre, base - 0.2f * static_cast<float>(k));
        // The first covered hole in list order is returned, even if another one lies nearer.
        if (hit) return TVec3(centre.x, centre.y, 0.0f);
    }
    return NoTarget();
}

// Finds the point a dropped entity has to be moved from: a covered hole first, then the left or
// right edge, then the bottom. The top edge isn't checked. The entity must not be null, although
// FindCoveredHole would accept that.
TVec3 FactoryHost::PushTarget(Core::Entity* entity) {
    const TVec3 hole = FindCoveredHole(entity);
    if (!IsNoTarget(hole)) return hole;
    const TVec3 p = entity->GetPosition();
    const float w = static_cast<float>(entity->GetWidth()), h = static_cast<float>(entity->GetHeight());
    // The point lies beyond the edge at the entity's own height, so the line between the two is
    // level.
    if (p.x < 0.0f) return TVec3(-w, p.y, p.z);
    if (p.x > kScreenWidth) return TVec3(kScreenWidth + w, p.y, p.z);
    // Belts have a fixed limit near the bottom, while other entities are measured by their own
    // height.
    if (Core::GameCast<ConveyorBelt>(entity)) {
        if (p.y > 716.0f) return TVec3(p.x, kScreenHeight + h, p.z);
    } else if (p.y > kScreenHeight - h) {
        return TVec3(p.x, kScreenHeight, p.z);
    }
    return NoTarget();
}

// ---- script functions

void FactoryHost::CreateIngredientGenerator(TLuaTable* description) {
    // Comes before the null check, so even a call without a description makes sure there is a
    // world. The other script functions do the same.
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
    // A description without a type gets -1 rather than 0, as 0 could be taken for a real type.
    generator->SetIngredientType(TruncToInt(description->GetNumber("ingredientType", -1.0)));
    generator->SetGeneratorPosition(TVec3(ReadXY(description, "position"), 1.0f));
    generator->SetWorking(description->GetBool("working"));
    // The physics table is optional; without it the generator keeps the values it was built with.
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
    // Tests for an empty list before front() is used. Just the first outline counts for a hole;
    // further ones are ignored.
    if (polygons.empty() || !IsUsableOutline(polygons.front())) {
        DebugLog("ERROR: treatment factory: CreateHole without a usable polygon in \"shapePoints\"; no hole");
        return;
    }
    auto* hole = new Hole(*this, description->GetString("textureName"), std::move(polygons.front()));
    // Shrinks the sprite to 0.8 of its size; the outline passed to the constructor is not scaled
    // here.
    hole->SetSize(static_cast<unsigned>(static_cast<float>(hole->GetWidth()) * 0.8f),
                  static_cast<unsigned>(static_cast<float>(hole->GetHeight()) * 0.8f));
    hole->SetPosition(TVec3(ReadXY(description, "position"), 1.0f));
    hole->CreateBody();
    AddEntity(hole);
    mHoles.push_back(hole);
}

}  // namespace QVR::SpaTreatmentFactory

namespace QVR::SpaTreatmentFactory {

void FactoryHost::CreateBasketManager(TLuaTable* d) {
    CreateWorld();
    if (!d) return;
    BasketManager::Settings s;
    s.textureName = d->GetString("textureName");
    s.filledTextureName = d->GetString("filledTextureName");
    // A negative number becomes 0, which leaves the loop over final positions with nothing to do.
    s.maxBaskets = std::max(0, TruncToInt(d->GetNumber("maxBaskets")));
    s.polygons = ReadShapePoints(d);
    s.speed = static_cast<float>(d->GetNumber("speed"));
    const TVec2 direction = ReadXY(d, "direction");
    s.direction = TVec3(direction.x, direction.y, 1.0f);
    s.showTime = static_cast<float>(d->GetNumber("timeShowingBottle"));
    ReadBoxPositions(d, &s.firstBoxPosition, &s.secondBoxPosition);

    std::unique_ptr<TLuaTable> finals(d->GetTable("finalPosition"));
    TVec3 previous(0.0f, 0.0f, 1.0f);
    // Yields exactly maxBaskets positions. With three baskets and two entries, the third basket
    // repeats the second position.
    for (int i = 0; i < s.maxBaskets; ++i) {
        float v[3];
        if (ReadNumbers(finals.get(), i + 1, 3, v, "finalPosition")) previous = TVec3(v[0], v[1], v[2]);
        s.finalPositions.push_back(previous);
    }

    std::unique_ptr<TLuaTable> combinations(d->GetTable("combinations"));
    const int count = ListLength(combinations.get());
    // In a combination the first entry holds the treatment number, and entries from the second on
    // are requirements of four numbers each. A combination that is not a table is skipped whole,
    // but one without requirements still adds an empty list.
    for (int c = 1; c <= count; ++c) {
        std::unique_ptr<TLuaTable> combination(combinations->GetTable(static_cast<double>(c)));
        if (!combination) continue;
        const int entries = ListLength(combination.get());
        if (std::unique_ptr<TLuaTable> first{combination->GetTable(1.0)})
            s.treatments.push_back(static_cast<uint32_t>(TruncToInt(first->GetNumber(1.0))));
        std::vector<BasketManager::Requirement> requirements;
        for (int k = 2; k <= entries; ++k) {
            std::unique_ptr<TLuaTable> r(combination->GetTable(static_cast<double>(k)));
            if (!r) continue;
            requirements.push_back({TruncToInt(r->GetNumber(1.0)), TruncToInt(r->GetNumber(2.0)),
                                    TruncToInt(r->GetNumber(3.0)), TruncToInt(r->GetNumber(4.0))});
        }
        s.requirements.push_back(std::move(requirements));
    }
    if (s.requirements.empty())
        DebugLog("ERROR: treatment factory: \"CreateBasketManager\" without \"combinations\"; the line stays empty");
    // A combination adds one requirement list and at most one treatment, so treatments can be the
    // shorter list but not the longer. Filling it up with its last value, or 0 if there is none,
    // gives every combination index a treatment.
    if (s.treatments.size() < s.requirements.size()) {
        DebugLog("ERROR: treatment factory: %d of %d combinations name no treatment; the previous one repeats",
                 static_cast<int>(s.requirements.size() - s.treatments.size()), static_cast<int>(s.requirements.size()));
        const uint32_t last = s.treatments.empty() ? 0u : s.treatments.back();
        s.treatments.resize(s.requirements.size(), last);
    }

    // Has to run before the settings are moved into the manager on the next line, as s may not be
    // relied on after that.
    SetLine(s.direction, s.speed);
    mBasketManager = std::make_unique<BasketManager>(*this, std::move(s));
    mBasketManager->SpawnBaskets(BasketManager::kAll);
}

void FactoryHost::CreateBasket(TLuaTable* d) {
    CreateWorld();
    if (!d) return;
    TVec3 first, second;
    ReadBoxPositions(d, &first, &second);
    // A basket outside the managed line, owned by mLooseBaskets and not handed to AddEntity. The
    // key is "filledtextureName" here but "filledTextureName" for the manager, and Lua keys are
    // case-sensitive.
    auto basket = std::make_unique<Basket>(*this, d->GetString("textureName"), d->GetString("filledtextureName"),
                                           ReadShapePoints(d),
                                           static_cast<uint32_t>(TruncToInt(d->GetNumber("treatmentName"))), first,
                                           second, 1.0f);
    std::unique_ptr<TLuaTable> list(d->GetTable("ingredientsRequired"));
    const int count = ListLength(list.get());
    for (int k = 0; k < count; ++k) {
        std::unique_ptr<TLuaTable> r(list->GetTable(k + 1.0));
        // A missing entry still becomes a requirement of 0 of type 0 and gets its text, so the
        // rows stay in step with the list.
        const int type = r ? TruncToInt(r->GetNumber(1.0)) : 0;
        const int n = r ? TruncToInt(r->GetNumber(2.0)) : 0;
        basket->AddRequirement(type, n);
        auto text = Core::TextSprite::Create(1, 400, 30, 0, TString());
        text->SetFontSize(16);
        text->SetText(TString::Format("Is required %d number of the Ingredient %d ", n, type));
        // Puts the texts in a column 50 pixels apart: y is 150, 200, 250 and so on.
        text->params.matrix[2] = TVec3(400.0f, 150.0f + 50.0f * static_cast<float>(k), 1.0f);
        mOverlayTexts.push_back(text);
    }
    basket->SetPosition(TVec3(ReadXY(d, "position"), 1.0f));
    basket->CreateBody();
    mLooseBaskets.push_back(std::move(basket));
}

void FactoryHost::CreatePlanePieces(TLuaTable* d) {
    CreateWorld();
    if (!d) return;
    // The null stands for no stock, so this piece belongs to none of the piece generators.
    auto* piece = new PlanePiece(*this, nullptr, d->GetString("textureName"), ReadShapePoints(d));
    float friction, restitution, density;
    // The three locals are uninitialised until ReadPiecePhysics succeeds, so they are used just in
    // that case; otherwise the piece keeps its own values.
    if (ReadPiecePhysics(d, &friction, &restitution, &density)) piece->SetPhysics(friction, restitution, density);
    piece->SetPosition(TVec3(ReadXY(d, "position"), 1.0f));
    piece->CreateBody();
    piece->SetDraggable(d->GetBool("isdraggable"));
    mPlanePieces.push_back(piece);
    AddEntity(piece);
}

void FactoryHost::CreatePieceGenerator(TLuaTable* d) {
    CreateWorld();
    if (!d) return;
    auto* stock = new PlanePieceGenerator(*this, d->GetString("textureName"), d->GetString("texturePieceName"),
                                          ReadShapePoints(d), TruncToInt(d->GetNumber("MaxNumber")));
    float friction, restitution, density;
    // Sets the physics on the stock, not on a piece, since no piece exists yet.
    if (ReadPiecePhysics(d, &friction, &restitution, &density)) stock->SetPiecePhysics(friction, restitution, density);
    mPieceGenerators.push_back(stock);
    AddEntity(stock);
    stock->SetPosition(TVec3(ReadXY(d, "position"), 1.0f));
}

void FactoryHost::CreateConveyorBelt(TLuaTable* d) {
    CreateWorld();
    if (!d) return;
    // With a null stock, OnDrop skips the hand-back, so dropping this belt on the piece area
    // leaves it in play.
    auto* belt = new ConveyorBelt(*this, nullptr, d->GetString("textureName"), ReadBeltParams(d));
    belt->SetPosition(TVec3(ReadXY(d, "position"), 1.0f));
    // The position must be set before this call, because CreateBody places the box and the cogs
    // from it.
    belt->CreateBody();
    belt->SetDraggable(d->GetBool("isdraggable"));
    AddEntity(belt);
}

void FactoryHost::CreateConveyorGenerator(TLuaTable* d) {
    CreateWorld();
    if (!d) return;
    auto* stock = new ConveyorBeltGenerator(*this, d->GetString("textureName"), d->GetString("textureConveyorName"),
                                            ReadBeltParams(d), TruncToInt(d->GetNumber("MaxNumber")));
    stock->SetPosition(TVec3(ReadXY(d, "position"), 1.0f));
    AddEntity(stock);
    // Being in this list is what lets ClearField send the stock's belts away.
    mBeltGenerators.push_back(stock);
}

}  // namespace QVR::SpaTreatmentFactory
