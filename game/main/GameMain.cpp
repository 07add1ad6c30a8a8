#include "main/GameMain.h"

#include "core/TEvent.h"
#include "core/TPlatform.h"
#include "core/TRenderer.h"
#include "platform/PlatformMain.h"

int GameEntry(const char* commandLine) {
    TPlatform::SetConfig("gamename", "tovereld2");
    TPlatform::SetConfig("publisher", "qvr");
    return PlatformMain(commandLine, GameMain, false);
}

namespace {

// Until the window manager draws the screen, idle events clear it, at most
// once per 12 ms as the window manager will.
void DrawFrame(TPlatform* platform) {
    static unsigned last = 0;
    const unsigned now = TPlatform::GetTimer();
    if (now - last < 12 || !platform->IsReadyToDraw()) return;
    last = now;
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer->BeginFrame()) return;
    TRect screen;
    renderer->GetViewport(screen);
    renderer->FillRect(TRect(0, 0, screen.Width(), screen.Height()), TVec4(0, 0, 0, 1), nullptr);
    renderer->EndFrame(true);
}

}  // namespace

int GameMain(TPlatform* platform, const char*) {
    platform->InitDisplay(480, 360, 0);
    TEvent event;
    platform->GetEvent(&event);
    for (;;) {
        if (event.type == kEventQuit) break;
        // Without a confirmation window a close request ends the game.
        if (event.type == kEventClose) break;
        if (event.type == kEventIdle) DrawFrame(platform);
        platform->GetEvent(&event);
    }
    return 0;
}
