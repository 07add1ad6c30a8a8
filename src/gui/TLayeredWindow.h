#pragma once
// A window whose children belong to numbered layers, one of which is shown
// at a time. New children join the current layer, or every layer while the
// current layer is kAllLayers.

#include <vector>

#include "gui/TWidgetRoles.h"
#include "gui/TWindow.h"

class TLayeredWindow : public TWindow, public TLayerRole {
public:
    static const TWindowClass kClass;  // not creatable by type
    static constexpr int kAllLayers = -1;

    explicit TLayeredWindow(int layerCount);
    ~TLayeredWindow() override;

    const char* GetClassName() const override { return "TLayeredWindow"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    bool AddChild(TWindow* child, bool check) override;
    void RemoveChild(TWindow* child) override;

    // Hides every child, then shows the windows of that layer (of layer 0
    // for kAllLayers). A layer outside the window's range shows nothing.
    void SelectLayer(int layer) override;
    int GetCurrentLayer() const { return mCurrentLayer; }
    int GetLayerCount() const { return static_cast<int>(mLayers.size()); }
    // The windows of a layer, most recently added first.
    const std::vector<TWindow*>& GetLayer(int layer) const;

private:
    int mCurrentLayer = 0;
    std::vector<std::vector<TWindow*>> mLayers;
};
