/*
 * Keeps a line of items scrolling past as a winding path. Build lays them out column by column,
 * and Update moves the leftmost one behind the last column once it is out of view;
 * NextCellPosition continues the path from mCurrentRow for both. mItems stays in column order, so
 * its front is the leftmost item. The terrain tiles should be in place before Build, or no row
 * counts as blocked. New items stand still until Start.
 */
#include "game/minigames/balloon/ItemField.h"

#include "base/DebugLog.h"
#include "game/core/display/DisplayMode.h"
#include "game/minigames/balloon/BalloonHitTest.h"
#include "game/minigames/balloon/BalloonMiniGame.h"
#include "game/minigames/balloon/Item.h"
#include "game/minigames/balloon/TerrainStrip.h"

namespace QVR::SpaBalloon {

ItemField::ItemField(BalloonMiniGame* game, Balloon* balloon, TerrainStrip* terrain, const ItemFieldSettings& settings)
    : mGame(game), mBalloon(balloon), mTerrain(terrain), mSettings(settings) {
    Build();
}

ItemField::~ItemField() = default;

// The extra row leaves a margin: height 768 and 5 rows give 128, so rows 1 to 5 lie at 128 to 640.
int ItemField::GetRowHeight() const { return QVR::Core::DisplayMode::Instance().GetHeight() / (mSettings.rows + 1); }

int ItemField::GetColumnWidth() const {
    return QVR::Core::DisplayMode::Instance().GetWidth() / (mSettings.columns + 1);
}

bool ItemField::BlockedAt(float x, float y) const {
    return mTerrain && mTerrain->IsInside(TruncToInt(x), TruncToInt(y));
}

void ItemField::Build() {
    // A grid of no rows has no cell: nothing to place.
    if (!mGame || mSettings.rows < 1 || mSettings.columns < 0) {
        if (mGame) DebugLog("ERROR: BalloonMiniGame: an item grid of %d rows and %d columns holds no item",
                            mSettings.rows, mSettings.columns);
        return;
    }
    MersenneTwister& random = mGame->GetRandom();
    const int rowHeight = GetRowHeight();
    for (int i = 0; i <= mSettings.columns + 1; ++i) {
        const int number = RandomInRange(random, 1, mSettings.textureCount);
        auto* item = new Item(mGame, mBalloon, mSettings.texturePrefix, number, mSettings.power);
        TVec3 position;
        if (i == 0) {
            const float x = static_cast<float>(GetColumnWidth() + 500);
            int row = 1;
            float y = 0;
            int draws = 0;
            // A free cell ends the loop before draws is raised, so draws reaches kMaxRowDraws only
            // if each try was blocked.
            do {
                row = RandomInRange(random, 1, mSettings.rows);
                y = static_cast<float>(row * rowHeight);
            } while (BlockedAt(x, y) && ++draws < kMaxRowDraws);
            if (draws >= kMaxRowDraws)
                DebugLog("ERROR: BalloonMiniGame: no item row clear of the terrain after %d draws; row %d kept",
                         kMaxRowDraws, row);
            mCurrentRow = row;
            position = TVec3(x, y, 1);
        } else {
            position = NextCellPosition(i + 1, 500);
        }
        item->SetPosition(position);
        item->SetVelocity(mSettings.velocity);
        item->SetAcceleration(mSettings.acceleration);
        mGame->AddEntity(item);
        mItems.push_back(item);
    }
}

TVec3 ItemField::NextCellPosition(int column, int offset) {
    const float x = static_cast<float>(GetColumnWidth() * column + offset);
    const int rowHeight = GetRowHeight();
    float y = 0;
    for (int draws = 0;; ++draws) {
        // Three rows to choose from. At the edges the range shifts inward, so a step there can be
        // two rows: with 5 rows, row 5 gives 3 to 5 and row 3 gives 2 to 4.
        const int r = mCurrentRow;
        int lo = r - 1, hi = r + 1;
        if (r == 1) {
            lo = 1;
            hi = 3;
        } else if (r + 1 > mSettings.rows) {
            lo = r - 2;
            hi = r;
        }
        const int row = mGame ? RandomInRange(mGame->GetRandom(), lo, hi) : r;
        // A rejected row is the start for the next draw, so retries can wander: from 3, a blocked
        // 4 lets the next draw reach 5.
        mCurrentRow = row;
        y = static_cast<float>(row * rowHeight);
        if (!BlockedAt(x, y + kClearance) && !BlockedAt(x, y - kClearance)) break;
        if (draws + 1 >= kMaxRowDraws) {
            DebugLog("ERROR: BalloonMiniGame: no item row clear of the terrain after %d draws; row %d kept",
                     kMaxRowDraws, row);
            break;
        }
    }
    return TVec3(x, y, 1);
}

void ItemField::Update() {
    if (mItems.empty()) return;
    Item* front = mItems.front();
    if (front->GetPosition().x < -(static_cast<float>(EntityWidth(*front)) * 0.5f)) {
        // Width 1024 and 7 columns give 9 * 128 = 1152, one column past the right edge.
        front->SetPosition(NextCellPosition(mSettings.columns + 2, 0));
        front->Restore();
        mItems.erase(mItems.begin());
        mItems.push_back(front);
    }
    if (mCrashed && mSettings.velocity.x > front->GetVelocity().x) EndCrash();
}

void ItemField::OnCrash(const TVec3& direction) {
    if (direction.x < 0) {
        const TVec3 d(direction.x, 0, direction.z);
        for (Item* item : mItems) {
            // Minus a negative x pushes to the right, while the acceleration pulls left. With x
            // -1, crash velocity 3, crash acceleration 2 and scroll velocity -1, the items slow
            // from 3 and pass -1 after 2 s, when Update ends the push-back.
            item->SetVelocity(d * static_cast<float>(-mSettings.crashVelocity));
            item->SetAcceleration(d * static_cast<float>(mSettings.crashAcceleration));
        }
        mCrashed = true;
    } else if (direction.x > 0) {
        EndCrash();
    }
}

void ItemField::EndCrash() {
    for (Item* item : mItems) {
        item->SetVelocity(mSettings.velocity);
        item->SetAcceleration(mSettings.acceleration);
    }
    mCrashed = false;
}

void ItemField::Start() {
    for (Item* item : mItems) {
        item->ResetFrameClock();
        item->SetActive(true);
    }
}

void ItemField::Clear() {
    // The layer owns the items, so they leave the game before the list drops its pointers.
    if (mGame)
        for (Item* item : mItems) mGame->RemoveEntity(item);
    mItems.clear();
}

void ItemField::Reset() {
    Clear();
    Build();
}

}  // namespace QVR::SpaBalloon
