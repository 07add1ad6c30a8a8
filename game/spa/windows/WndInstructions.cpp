/*
 * Shows one help page at a time by running a page script inside a content child; the same method
 * serves the first page and later calls from the GUI script.
 */
#include "game/spa/windows/WndInstructions.h"

#include "game/core/screens/GameWindowTypes.h"
#include "game/core/scripting/GuiScript.h"
#include "game/core/widgets/WindowHelpers.h"
#include "gui/TWindowManager.h"
#include "script/TLuaBinding.h"
#include "script/TScript.h"

namespace QVR::Tovereld2 {

bool InstructionsSpider::Visit(TWindow* window) {
    Core::SetWindowVisible(false, window);
    return true;
}

const TWindowClass WndInstructions::kClass{&WndInstructions::Create};

TWindow* WndInstructions::Create() { return new WndInstructions(); }

namespace {
const Core::GameWindowClass kBind("WndInstructions", &WndInstructions::kClass);
}

WndInstructions::WndInstructions() : mBindings(std::make_unique<TLuaBindings>()) {
    // The binding holds this window's address, so mBindings is a member and goes when the window
    // does.
    if (TScript* script = Core::GetGuiScript())
        mBindings->Global(script->GetState(), "FillContentWindow", this, &WndInstructions::FillContentWindow);
}

// Defined here because the header only forward-declares TLuaBindings, and unique_ptr needs the
// full type to delete it.
WndInstructions::~WndInstructions() = default;

void WndInstructions::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    FillContentWindow(kFirstPage);
}

void WndInstructions::FillContentWindow(const TString& script) {
    TWindow* content = Core::FindChildWindow(this, "ContentWindow");
    TWindowManager* wm = GetWindowManager();
    if (!content || !wm) return;
    // The old page goes first, or its windows would stay among the new ones.
    content->DeleteChildren();
    wm->RunScriptFile(content, script);
    if (TWindow* rollOvers = Core::FindChildWindow(content, "CustomerRollOvers")) {
        InstructionsSpider spider;
        rollOvers->ForEachChild(spider);
    }
}

}  // namespace QVR::Tovereld2
