// Opens a GL window and context through SDL as the game does and has the GL
// driver call back into it: the callback keeps a block, allocated while the
// driver's code is on the stack, as the driver's own allocations are. Then
// SDL's video ends, which unloads the driver. Given "--ours", it also leaks
// a block of its own, away from the driver. LeakCheckTest reads what the
// leak check says at its exit. Exit status 2: no X window; 3: no GL.
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "app/TSdlWindowSystem.h"

namespace {

using DebugCallback = void(APIENTRY*)(GLenum, GLenum, GLuint, GLenum, GLsizei, const GLchar*, const void*);
using SetCallback = void(APIENTRY*)(DebugCallback, const void*);
using InsertMessage = void(APIENTRY*)(GLenum, GLenum, GLuint, GLenum, GLsizei, const GLchar*);
using Enable = void(APIENTRY*)(GLenum);

bool gDriverCalled = false;

// The driver's frame is the caller of this one.
void APIENTRY KeepFromTheDriver(GLenum, GLenum, GLuint, GLenum, GLsizei, const GLchar*, const void*) {
    void* volatile block = std::malloc(1234);
    std::memset(block, 1, 1234);
    gDriverCalled = true;
}

// On a thread of its own, whose stack is gone by the check: nothing can
// still point at the block.
__attribute__((noinline)) void LeakForTheCheck() {
    void* volatile block = std::malloc(4242);
    std::memset(block, 1, 4242);
}

bool CallBackFromTheDriver(SDL_Window* window) {
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return false;
    auto enable = reinterpret_cast<Enable>(SDL_GL_GetProcAddress("glEnable"));
    auto setCallback = reinterpret_cast<SetCallback>(SDL_GL_GetProcAddress("glDebugMessageCallback"));
    auto insert = reinterpret_cast<InsertMessage>(SDL_GL_GetProcAddress("glDebugMessageInsert"));
    if (enable && setCallback && insert) {
        enable(GL_DEBUG_OUTPUT);
        enable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        setCallback(&KeepFromTheDriver, nullptr);
        insert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 1, GL_DEBUG_SEVERITY_NOTIFICATION, -1, "probe");
        setCallback(nullptr, nullptr);
    }
    SDL_GL_DeleteContext(context);
    return gDriverCalled;
}

}  // namespace

int main(int argc, char** argv) {
    const bool ours = argc > 1 && std::strcmp(argv[1], "--ours") == 0;
    setenv("SDL_VIDEODRIVER", "x11", 1);
    {
        TSdlWindowSystem windows(SDL_GetTicks);
        if (!windows.InitVideo() || !windows.CreateWindow("leak probe", 64, 48)) {
            std::fprintf(stderr, "no X window: %s\n", SDL_GetError());
            return 2;
        }
        if (!CallBackFromTheDriver(windows.GetWindow())) return 3;
    }
    SDL_Quit();
    if (ours) std::thread(LeakForTheCheck).join();
    return 0;
}
