#pragma once
// The panel on which the player picks the arrow for a block: a back picture
// and five buttons (up, down, left, right 28 pixels from the centre, stop in
// the middle). A block opens it on itself; the first button hit paints its
// direction on that block and closes the panel. It lives as long as the
// activity and is hidden while closed.

#include "game/core/entities/Entity.h"

namespace QVR::SpaDeliveryTruck {

class Block;
class DeliveryTruckHost;
class DirectionArrow;

class ArrowPanel : public QVR::Core::Entity {
    QVR_GAME_CLASS(ArrowPanel, QVR::Core::Entity)

    static constexpr const char* kBackTexture = "level/deliverytruck/textures/backpanel";
    static constexpr const char* kArrowTexture = "level/deliverytruck/textures/arrow";
    static constexpr const char* kStopTexture = "level/deliverytruck/textures/stop";
    static constexpr float kButtonOffset = 28.0f;
    enum Button { kUp, kDown, kLeft, kRight, kStop, kButtonCount };

    // Hidden and closed.
    explicit ArrowPanel(DeliveryTruckHost* host);
    ~ArrowPanel() override;
    void Update() override {}
    // While open: the first button hit (up, down, left, right, stop) sets the
    // target's arrow and closes the panel (true); a miss leaves it open.
    bool OnMouseDownOwn(const TPoint& point) override;

    // When closed: into the main layer, onto the block, shown. An open panel
    // ignores it.
    void Open(Block* block);
    // No target, closed, hidden.
    void Close();
    // Closed, nothing else: the city under it is being rebuilt.
    void MarkClosed() { mClosed = true; }

    bool IsClosed() const { return mClosed; }
    Block* GetTarget() const { return mTarget; }
    DirectionArrow* GetButton(int button) const;

private:
    DeliveryTruckHost* mHost;
    DirectionArrow* mButtons[kButtonCount] = {};  // children
    Block* mTarget = nullptr;
    bool mClosed = true;
};

}  // namespace QVR::SpaDeliveryTruck
