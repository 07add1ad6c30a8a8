// libFuzzer target: the asset lists the loading window runs ("*_asset.lua",
// "level/common_assets.lua"). The list runs as the window runs it, in the
// GUI script with "LoadAssetsFromScript" bound to the window, and what it
// queues is what the window would load: names that are never empty, with
// the group each sound list gave.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "game/core/scripting/GuiScript.h"
#include "game/spa/windows/WndLoading.h"
#include "script/TScript.h"
#include "support/FuzzLuaBudget.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::MemoryFileScope file("fuzz/list_asset.lua", data, size);
    TScript script;
    QVR::Core::SetGuiScriptOverride(&script);
    {
        std::unique_ptr<QVR::Core::WndLoading> window(new QVR::Core::WndLoading());
        {
            fuzzsupport::LuaBudget budget(script.GetState(), 100000);
            script.RunScript("fuzz/list_asset.lua");
        }
        size_t sounds = 0;
        for (const TString& name : window->GetQueue()) {
            if (name.IsEmpty()) __builtin_trap();
            sounds += !window->GetSoundGroup(name).IsEmpty();
        }
        volatile size_t sink = sounds;
        (void)sink;
    }
    QVR::Core::SetGuiScriptOverride(nullptr);
    return 0;
}
