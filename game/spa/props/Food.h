#pragma once
// The tea cup the food table puts out. The player drags it onto a customer,
// who gains hearts (two for a special cup). A new cup glows until the
// pointer first moves off it; its shadow hides while it is carried.

#include <memory>

#include "game/core/entities/DraggableEntity.h"

namespace QVR::Tovereld2 {

class Food : public Core::DraggableEntity {
public:
    // Sent to the customer a cup is served to; the cup is the sender.
    static constexpr int kMsgTea = 5;
    static constexpr const char* kShadowTexture = "common/stations/foodtable/shadow_cup";
    static constexpr const char* kPourSound = "audio/sfx/core/core_pour_tea.ogg";

    // The running spa level's picture "common/stations/foodtable/tea_<index>".
    Food(int teaIndex, bool special);

    bool IsSpecial() const { return mSpecial; }

    void ShowHighlight() override;
    void HideHighlight() override;
    bool AcceptsDragged() override { return true; }
    // Glows while the pointer is over the cup (true) and not otherwise.
    bool OnMouseMoveOwn(const TPoint& point) override;
    void OnDragBegin(const TPoint& point) override;
    // Served to the customer under it, or back where the drag began.
    void OnDrop(const TPoint& point) override;
    // Back on the table, served to nobody.
    void OnDragCancel(const TPoint& pickupPoint) override;

    std::shared_ptr<TSprite> GetHighlight() const { return mHighlight; }
    std::shared_ptr<TSprite> GetShadow() const { return mShadow; }

private:
    std::shared_ptr<TSprite> mHighlight;
    bool mSpecial;
    std::shared_ptr<TSprite> mShadow;
};

}  // namespace QVR::Tovereld2
