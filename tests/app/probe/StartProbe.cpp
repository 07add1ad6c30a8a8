// A program on the engine, started as the game starts: its arguments become
// the command line of PlatformMain. Its game hides the window, writes
// "ready\n" on standard output once the event pump is idle, then pumps
// events until its standard input ends, writing "shown\n" when the window
// has been shown (a later start asked for it). Exit status 42 once the
// engine has returned; a second start that leaves ends with 0.
#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>

#include "app/PlatformMain.h"
#include "app/TPlatformData.h"
#include "base/CommandLine.h"
#include "base/TEvent.h"
#include "base/TPlatform.h"

namespace {

void Say(const char* text) {
    if (write(STDOUT_FILENO, text, strlen(text)) < 0) _exit(3);
}

int PumpingGameMain(TPlatform* platform, const char*) {
    // The dummy video driver has no GL: a display that never gets ready
    // would be restored at every event. The pump goes on without one.
    platform->data->SetDisplay(nullptr);
    SDL_Window* window = platform->data->window.GetWindow();
    SDL_HideWindow(window);
    TEvent e;
    do platform->GetEvent(&e);
    while (e.type != kEventIdle);
    Say("ready\n");
    bool shown = false;
    for (;;) {
        platform->GetEvent(&e);
        if (!shown && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN)) {
            shown = true;
            Say("shown\n");
        }
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (poll(&p, 1, 0) != 0) break;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    TPlatform::SetConfig("publisher", "qvr");
    TPlatform::SetConfig("gamename", "probe");
    const TString commandLine = BuildCommandLine(argc, argv);
    return PlatformMain(commandLine.CStr(), PumpingGameMain, false) == 0 ? 42 : 1;
}
