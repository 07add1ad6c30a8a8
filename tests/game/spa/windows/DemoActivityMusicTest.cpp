// Every demo activity's music (the "bgm" of its properties) is among the
// sounds of the asset list its loading screen loads, so starting the music
// finds it in the activity's own asset map instead of logging a failed
// lookup first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../core/activities/ActivityTestSupport.h"
#include "support/VfsFixture.h"

namespace {

class DemoActivityMusicTest : public activitytest::ActivityTest {};

TEST_F(DemoActivityMusicTest, EveryActivitysMusicIsInItsAssetList) {
    Gui(vfstest::AssetText("scripts/activities/activities.lua"));
    Gui(vfstest::AssetText("scripts/activities/activityinitialization.lua"));
    // "script|bgm" of every level, minigame and other activity with music.
    Gui("gEntries = {} "
        "for _, list in { levels, minigames, activities } do for _, a in list do "
        "  local props = _G[a.propsTable or ''] "
        "  if type(props) == 'table' and props.bgm then table.insert(gEntries, a.script .. '|' .. props.bgm) end "
        "end end "
        "function LoadAssetsFromScript(t) for _, s in (t.sounds or {}) do gSounds[s[1]] = true end end");
    const std::vector<std::string> entries = GuiListEntries("gEntries");
    ASSERT_GE(entries.size(), 9u) << "the ten levels, seven minigames and the dress-up screen have music";
    for (const std::string& entry : entries) {
        const size_t bar = entry.find('|');
        const std::string script = entry.substr(0, bar), music = entry.substr(bar + 1);
        const std::string list = vfstest::AssetText(script + "_asset.lua");
        ASSERT_FALSE(list.empty()) << script << " has no asset list";
        Gui("gSounds = {}");
        Gui(list);
        Gui("gHeld = { gSounds['" + music + "'] and 'yes' or 'no' }");
        EXPECT_EQ(GuiList("gHeld"), "yes") << music << " is not in " << script << "_asset.lua";
        EXPECT_FALSE(vfstest::AssetText(music).empty()) << music;
    }
}

}  // namespace
