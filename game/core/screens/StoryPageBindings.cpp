#include "game/core/screens/StoryPage.h"
#include "game/core/screens/StoryWindow.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"

// The story scripts' "StoryPage"{...}: one page for the story window.

namespace QVR::Core {

void ConstructStoryPage(TLuaTable* description) {
    if (!description) return;
    std::unique_ptr<StoryPage> page = StoryPage::Read(*description);
    if (StoryWindow* window = StoryWindow::GetCurrent()) window->AddPage(std::move(page));
    // Without a story window the page goes here; its music plays on.
}

namespace {

const ScriptConstructorRegistration kStoryPage("StoryPage", &ConstructStoryPage);

}  // namespace

}  // namespace QVR::Core
