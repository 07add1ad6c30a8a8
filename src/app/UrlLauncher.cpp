/*
 * Hands an address to a program or to the desktop. LaunchUrl passes the call to the installed
 * launcher if there is one, and otherwise to RealLaunch, which forks for a named program and uses
 * SDL when none is named. The installed launcher is one process-wide function object, and an empty
 * one selects the real path.
 */
#include "app/UrlLauncher.h"

#include <SDL.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "base/DebugLog.h"

namespace {

UrlLauncher& Launcher() {
    static UrlLauncher launcher;
    return launcher;
}

// Runs the program in a grandchild, so it is never left for us to reap.
bool SpawnDetached(const char* program, const char* url) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // The child exits right after this second fork, so the waitpid below returns quickly while
        // the program runs on under a new parent.
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            char* const argv[] = {const_cast<char*>(program), const_cast<char*>(url), nullptr};
            execvp(program, argv);
            // _exit skips the exit handlers and stdio buffers copied from the game's process.
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool RealLaunch(const char* program, const char* url) {
    if (program) return SpawnDetached(program, url);
    if (SDL_OpenURL(url) == 0) return true;
    DebugLog("Could not open %s: %s", url, SDL_GetError());
    return false;
}

}  // namespace

bool IsOpenableUrl(const char* url) {
    if (!url) return false;
    if (strncasecmp(url, "http://", 7) != 0 && strncasecmp(url, "https://", 8) != 0 &&
        strncasecmp(url, "mailto:", 7) != 0)
        return false;
    // Read as unsigned, so UTF-8 bytes above 0x7F do not turn negative and count as control
    // characters.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(url); *p; ++p)
        if (*p < 0x20 || *p == 0x7F) return false;
    return true;
}

bool LaunchUrl(const char* program, const char* url) {
    if (Launcher()) return Launcher()(program, url);
    return RealLaunch(program, url);
}

void SetUrlLauncher(UrlLauncher launcher) { Launcher() = std::move(launcher); }
