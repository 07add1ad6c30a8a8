#pragma once
// For a benchmark program that runs the real game: every presented frame
// calls its OnPresent(). The program links with
// -Wl,--wrap=_ZN9TRenderer8EndFrameEb (see its .cmake) and includes this
// header in its one source file.

#include "graphics/TRenderer.h"

// Defined by the benchmark; called on the main thread after each present.
void OnPresent();

extern "C++" void __real__ZN9TRenderer8EndFrameEb(TRenderer* self, bool present) asm("__real__ZN9TRenderer8EndFrameEb");
extern "C++" void __wrap__ZN9TRenderer8EndFrameEb(TRenderer* self, bool present) asm("__wrap__ZN9TRenderer8EndFrameEb");
void __wrap__ZN9TRenderer8EndFrameEb(TRenderer* self, bool present) {
    __real__ZN9TRenderer8EndFrameEb(self, present);
    if (present) OnPresent();
}
