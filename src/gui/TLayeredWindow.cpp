/*
 * Keeps one list of children per layer beside the ordinary child list and switches layers through
 * the children's visible flags. AddChild and RemoveChild keep both in step, and SelectLayer relies
 * on that. The lists only refer to the children, and one child may stand in several of them.
 */
#include "gui/TLayeredWindow.h"

#include <algorithm>

#include "gui/TWindowManager.h"

const TWindowClass TLayeredWindow::kClass{nullptr};

TLayeredWindow::TLayeredWindow(int layerCount) : mLayers(static_cast<size_t>(std::max(layerCount, 0))) {}

TLayeredWindow::~TLayeredWindow() = default;

const std::vector<TWindow*>& TLayeredWindow::GetLayer(int layer) const {
    static const std::vector<TWindow*> kNone;
    // The shared empty list gives callers a valid reference for a layer out of range.
    return layer >= 0 && layer < GetLayerCount() ? mLayers[static_cast<size_t>(layer)] : kNone;
}

bool TLayeredWindow::AddChild(TWindow* child, bool check) {
    if (!TWindow::AddChild(child, check)) return false;
    // Erasing first keeps a child from standing twice in a list; adding it again moves it to the
    // front.
    auto join = [child](std::vector<TWindow*>& list) {
        list.erase(std::remove(list.begin(), list.end(), child), list.end());
        list.insert(list.begin(), child);
    };
    if (mCurrentLayer == kAllLayers) {
        for (auto& list : mLayers) join(list);
    } else if (mCurrentLayer >= 0 && mCurrentLayer < GetLayerCount()) {
        join(mLayers[static_cast<size_t>(mCurrentLayer)]);
    }
    return true;
}

void TLayeredWindow::RemoveChild(TWindow* child) {
    TWindow::RemoveChild(child);
    // The child may be in every layer, and a pointer left behind would be followed by a later
    // SelectLayer.
    for (auto& list : mLayers) list.erase(std::remove(list.begin(), list.end(), child), list.end());
}

void TLayeredWindow::SelectLayer(int layer) {
    if (layer == mCurrentLayer) return;
    mCurrentLayer = layer;
    // Hiding must come first, because a child shared by the old and the new layer has to end up
    // visible.
    for (TWindow* child : GetChildren()) child->SetFlags(child->GetFlags() & ~kVisible);
    for (TWindow* window : GetLayer(layer == kAllLayers ? 0 : layer)) window->SetFlags(window->GetFlags() | kVisible);
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
}
