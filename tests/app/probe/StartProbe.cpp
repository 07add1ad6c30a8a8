// A program on the engine, started as the game starts: its arguments become
// the command line of PlatformMain. Its game hides the window, writes
// "ready\n" on standard output once the event pump is idle, then pumps
// events until its standard input ends, writing "shown\n" when the window
// has been shown (a later start asked for it). A line "save <name>" on its
// input saves the name as the first player's through the preferences store
// and writes "saved\n", or "save failed: <errno value>\n". Exit status 42
// once the engine has returned; a second start that leaves ends with 0.
//
// With QVR_PROBE_FOLDER_LOCK_ERROR set to an errno value, locking a folder
// fails with it, as on a file system that locks only files open for writing.
#include <SDL.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/PlatformMain.h"
#include "app/TPlatformData.h"
#include "base/CommandLine.h"
#include "base/TEvent.h"
#include "base/TPlatform.h"
#include "fs/TPrefs.h"

extern "C" int __real_flock(int fd, int operation);
extern "C" int __wrap_flock(int fd, int operation) {
    struct stat st;
    const char* error = getenv("QVR_PROBE_FOLDER_LOCK_ERROR");
    if (error && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = atoi(error);
        return -1;
    }
    return __real_flock(fd, operation);
}

namespace {

void Say(const std::string& text) {
    if (write(STDOUT_FILENO, text.data(), text.size()) < 0) _exit(3);
}

// Runs the whole lines of `input`; false once the input has ended.
bool TakeInput(std::string* input, TPrefs* prefs) {
    char buf[256];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) return false;
    input->append(buf, static_cast<size_t>(n));
    for (size_t end; (end = input->find('\n')) != std::string::npos; input->erase(0, end + 1)) {
        const std::string line = input->substr(0, end);
        if (line.rfind("save ", 0) != 0) continue;
        if (prefs->SetString("name", line.substr(5).c_str(), 0, true))
            Say("saved\n");
        else
            Say("save failed: " + std::to_string(prefs->GetSaveError()) + "\n");
    }
    return true;
}

int PumpingGameMain(TPlatform* platform, const char*) {
    // The dummy video driver has no GL: a display that never gets ready
    // would be restored at every event. The pump goes on without one.
    platform->data->SetDisplay(nullptr);
    SDL_Window* window = platform->data->window.GetWindow();
    SDL_HideWindow(window);
    // Loaded at the start, as the game's players are.
    const auto prefs = std::make_unique<TPrefs>(true);
    TEvent e;
    do platform->GetEvent(&e);
    while (e.type != kEventIdle);
    Say("ready\n");
    bool shown = false;
    std::string input;
    for (;;) {
        platform->GetEvent(&e);
        if (!shown && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN)) {
            shown = true;
            Say("shown\n");
        }
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (poll(&p, 1, 0) != 0 && !TakeInput(&input, prefs.get())) break;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    TPlatform::SetConfig("publisher", "qvr");
    TPlatform::SetConfig("gamename", "probe");
    TPlatform::SetConfig("encryptionkey", "probekey");
    const TString commandLine = BuildCommandLine(argc, argv);
    return PlatformMain(commandLine.CStr(), PumpingGameMain, false) == 0 ? 42 : 1;
}
