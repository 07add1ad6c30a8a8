#pragma once
// The high-score table: "txtPlayerName<i>" and "txtPlayerScore<i>" for each
// entry, best first.

#include "gui/TWindow.h"

namespace QVR::Tovereld2 {

class WndHighScores : public TWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    WndHighScores();
    ~WndHighScores() override;

    const char* GetClassName() const override { return "WndHighScores"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void PostChildrenInit(TWindowStyle& style) override;
};

}  // namespace QVR::Tovereld2
