// libFuzzer target: particle scripts, loaded as the game loads them: the
// script is compiled once and run in the system's own state over the
// particle library, where it declares its particles' attributes and
// compiles its streams; frames then spawn and animate particles through the
// compiled programs (or the interpreter where a stream does not compile).
// No system ever holds more particles than it made room for.
#include <cstddef>
#include <cstdint>

#include "graphics/TLuaParticleSystem.h"
#include "graphics/TParticleCollection.h"
#include "script/TScript.h"
#include "support/FuzzLuaBudget.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::MemoryFileScope file("fuzz/particles.lua", data, size);
    TLuaParticleSystem system;
    fuzzsupport::LuaBudget budget(system.GetScript()->GetState(), 200000);
    if (!system.Load("fuzz/particles.lua")) return 0;
    system.GetScript()->DoLuaString("gActive = true");
    for (int frame = 0; frame < 8; ++frame) {
        system.Update(frame == 3 ? 0 : 40);
        if (static_cast<int>(system.GetParticleCount()) > system.GetCollection().GetCapacity()) __builtin_trap();
    }
    system.IsInitStreamCompiled();
    system.IsAnimStreamCompiled();
    return 0;
}
