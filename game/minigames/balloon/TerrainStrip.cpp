/*
 * Scrolls two rows of tiles and tells whether a point lies on one of them. Update measures its own
 * time step, carries a tile from one end of a row to the other, ends a push-back that has run out,
 * then advances both rows. The front tile leads and the rest are lined up behind it, so no gaps
 * build up. Tiles from Build stand still until Start.
 */
#include "game/minigames/balloon/TerrainStrip.h"

#include "base/TClock.h"
#include "game/core/display/DisplayMode.h"
#include "game/core/entities/TopModalClock.h"
#include "game/minigames/balloon/BalloonHitTest.h"
#include "game/minigames/balloon/BalloonMiniGame.h"
#include "game/minigames/balloon/Terrain.h"

namespace QVR::SpaBalloon {

namespace {

uint32_t Now() {
    TClock* clock = QVR::Core::GetTopModalClock();
    return clock ? static_cast<uint32_t>(clock->GetTime()) : 0;
}

float DisplayHeight() { return static_cast<float>(QVR::Core::DisplayMode::Instance().GetHeight()); }

}  // namespace

// Taking the time here keeps the first Update from measuring its step from 0.
TerrainStrip::TerrainStrip(BalloonMiniGame* game, Balloon* balloon, const TerrainSettings& settings)
    : mGame(game), mBalloon(balloon), mSettings(settings), mLastTime(Now()) {
    Build();
}

TerrainStrip::~TerrainStrip() = default;

template <class F>
void TerrainStrip::ForEachTile(F f) {
    for (Terrain* tile : mTop) f(*tile);
    for (Terrain* tile : mBottom) f(*tile);
}

void TerrainStrip::Build() {
    if (!mGame) return;
    for (int i = 0; i < mSettings.tileCount; ++i) {
        auto* top = new Terrain(mGame, mSettings.texturePrefix + "top", i);
        const int tw = static_cast<int>(EntityWidth(*top)), th = static_cast<int>(EntityHeight(*top));
        // Positions are centres: width 256 gives x 127, 383 and so on. A quarter of the height
        // leaves the picture's upper quarter above the screen.
        top->SetPosition(TVec3(static_cast<float>(tw * i + tw / 2 - 1), static_cast<float>(th / 4), 1));
        top->SetVelocity(mSettings.velocity);
        top->SetAcceleration(mSettings.acceleration);
        mTop.push_back(top);
        mGame->AddEntity(top);

        auto* bottom = new Terrain(mGame, mSettings.texturePrefix + "bottom", i);
        const int bw = static_cast<int>(EntityWidth(*bottom)), bh = static_cast<int>(EntityHeight(*bottom));
        bottom->SetPosition(
            TVec3(static_cast<float>(bw * i + bw / 2 - 1), DisplayHeight() - static_cast<float>(bh / 2), 1));
        bottom->SetVelocity(mSettings.velocity);
        bottom->SetAcceleration(mSettings.acceleration);
        mBottom.push_back(bottom);
        mGame->AddEntity(bottom);
    }
}

void TerrainStrip::Recycle(std::deque<Terrain*>& row, bool top) {
    if (row.empty()) return;
    Terrain* first = row.front();
    Terrain* last = row.back();
    const float w = static_cast<float>(EntityWidth(*first));
    const float x = first->GetPosition().x;
    if (x < -(w * 0.5f)) {
        const float h = static_cast<float>(EntityHeight(*first) / 2);
        first->SetPosition(TVec3(last->GetPosition().x + w, top ? h : DisplayHeight() - h, 1));
        row.pop_front();
        row.push_back(first);
    } else if (first->GetVelocity().x > 0 && x > w * 0.5f) {
        // A push-back would open a gap at the left edge. With width 256 and the front at 130, the
        // last tile goes to -126, so its right edge meets the front's left edge at 2.
        const float h = static_cast<float>(EntityHeight(*last) / 2);
        last->SetPosition(TVec3(x - w, top ? h : DisplayHeight() - h, 1));
        row.pop_back();
        row.push_front(last);
    }
}

void TerrainStrip::FollowFront(std::deque<Terrain*>& row, float width) {
    if (row.empty()) return;
    // Read before the move, so a vertical velocity can't shift the row.
    const float y0 = row.front()->GetPosition().y;
    float frontX = 0;
    for (size_t k = 0; k < row.size(); ++k) {
        // The other tiles move too, though their positions are replaced below: this keeps their
        // velocities in step for when one becomes the front.
        row[k]->Move(mTimeStep);
        if (k == 0) frontX = row[0]->GetPosition().x;
        row[k]->SetPosition(TVec3(frontX + static_cast<float>(k) * width, y0, 1));
    }
}

void TerrainStrip::Update() {
    const uint32_t now = Now();
    // All clock time since the last call becomes one step, so a long gap between calls makes
    // active rows jump.
    mTimeStep = static_cast<float>(now - mLastTime) / 1000.0f;
    mLastTime = now;
    Recycle(mTop, true);
    Recycle(mBottom, false);
    const float width = mTop.empty() ? 0.0f : static_cast<float>(EntityWidth(*mTop.front()));
    // One tile can stand for both rows, as they are given the same velocity and acceleration.
    // Checking before the moves lets the normal velocity apply in this frame.
    if (mCrashed && !mBottom.empty() && mSettings.velocity.x > mBottom.front()->GetVelocity().x) EndCrash();
    FollowFront(mTop, width);
    FollowFront(mBottom, width);
}

bool TerrainStrip::IsInside(int x, int y) {
    for (Terrain* tile : mTop)
        if (HitsEntity(*tile, x, y)) return true;
    for (Terrain* tile : mBottom)
        if (HitsEntity(*tile, x, y)) return true;
    return false;
}

void TerrainStrip::OnCrash(const TVec3& direction) {
    if (direction.x < 0) {
        const TVec3 d(direction.x, 0, direction.z);
        ForEachTile([&](Terrain& tile) {
            // The direction's x scales the push: -0.5 with crash velocity 4 gives 2 to the right.
            tile.SetVelocity(d * static_cast<float>(-mSettings.crashVelocity));
            tile.SetAcceleration(d * static_cast<float>(mSettings.crashAcceleration));
        });
        mCrashed = true;
    } else if (direction.x > 0) {
        EndCrash();
    }
}

void TerrainStrip::EndCrash() {
    ForEachTile([&](Terrain& tile) {
        tile.SetVelocity(mSettings.velocity);
        tile.SetAcceleration(mSettings.acceleration);
    });
    mCrashed = false;
}

void TerrainStrip::Start() {
    ForEachTile([](Terrain& tile) {
        tile.ResetFrameClock();
        tile.SetActive(true);
    });
}

// Velocities and positions are kept, so Start carries on from them.
void TerrainStrip::Stop() {
    ForEachTile([](Terrain& tile) { tile.SetActive(false); });
}

void TerrainStrip::Reset() {
    // Needs the rows still filled, so it comes before the clears.
    if (mGame) ForEachTile([&](Terrain& tile) { mGame->RemoveEntity(&tile); });
    mTop.clear();
    mBottom.clear();
    Build();
    Stop();
}

}  // namespace QVR::SpaBalloon
