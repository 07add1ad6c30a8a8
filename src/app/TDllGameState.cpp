/*
 * Loads native plug-in modules from the assets and lets them act as game-state handlers.
 * LoadPlugInModules gathers candidate names from the file enumeration, and Load takes each one
 * from an index location through dlopen to a handler made by the module's own CreateHandler. A
 * module that gets that far is added to the game state, and the forwarding methods then pass calls
 * to its handler. All of this state sits in one Module record, which Unload can empty from any
 * stage of a load.
 */
#include "app/TDllGameState.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "base/DebugLog.h"
#include "fs/FileIndex.h"
#include "fs/TFile.h"
#include "gui/TGameState.h"

namespace {

bool EndsWith(const TString& s, const char* suffix) {
    const int n = static_cast<int>(strlen(suffix));
    return s.Length() >= n && strcmp(s.CStr() + s.Length() - n, suffix) == 0;
}

// The index location of a module name, or "" when the name is not one the
// assets supply. Names with a prefix ("user:", "common:", "desktop:",
// "::native") and names not ending in the module suffix are refused.
TString AssetLocation(const TString& name) {
    // The lookup uses the lower-cased name, so the spelling a caller passes in need not match in
    // case.
    TString key = name;
    key.ToLower();
    if (key.Find(':') >= 0 || !EndsWith(key, TDllGameState::kModuleSuffix)) return TString();
    const TStringMap& index = GetFileIndex();
    auto it = index.find(key);
    return it == index.end() ? TString() : it->second;
}

// An archive entry has no path of its own: its bytes go into an anonymous
// in-memory file that the loader can open. Returns the descriptor or -1.
int CopyToMemoryFile(const TString& name) {
    TFile file;
    if (!file.Open(name, kFileReadBinary)) return -1;
    const int fd = memfd_create("kzmod", MFD_CLOEXEC);
    if (fd < 0) return -1;
    std::vector<char> buf(65536);
    for (int n; (n = file.Read(buf.data(), static_cast<int>(buf.size()))) > 0;) {
        // write may take less than it was given: if 40000 of 65536 bytes go out, the next round
        // sends the remaining 25536.
        for (int done = 0; done < n;) {
            const ssize_t w = write(fd, buf.data() + done, static_cast<size_t>(n - done));
            if (w <= 0) {
                close(fd);
                return -1;
            }
            done += static_cast<int>(w);
        }
    }
    // The caller owns the descriptor. Its offset is at the end, which does no harm: opening the
    // /proc/self/fd path starts a new read position at 0.
    return fd;
}

}  // namespace

TDllGameState::TDllGameState() : mModule(new Module) {}

TDllGameState::~TDllGameState() {
    Unload();
    delete mModule;
}

// The handler goes first because DestroyHandler's code lies in the shared object that dlclose may
// unmap. Resetting the record makes a second call do nothing.
void TDllGameState::Unload() {
    if (mModule->handler && mModule->destroy) mModule->destroy(mModule->handler);
    if (mModule->handle) dlclose(mModule->handle);
    *mModule = Module();
}

// The previous module is dropped before the new name is even checked, so a failed Load leaves the
// object without a handler.
bool TDllGameState::Load(const TString& name) {
    Unload();
    const TString location = AssetLocation(name);
    if (location.IsEmpty()) {
        DebugLog("TDllGameState: refused plug-in module %s: only %s files of the assets load", name.CStr(),
                 kModuleSuffix);
        return false;
    }
    DebugLog("TDllGameState: loading plug-in module %s", name.CStr());
    int memoryFd = -1;
    TString path = location;
    // An '@' location takes the in-memory route, so descriptor 7 is opened as "/proc/self/fd/7";
    // an '&' location is refused, and anything else is used as a path.
    if (location.CharAt(0) == '@') {
        memoryFd = CopyToMemoryFile(name);
        if (memoryFd < 0) {
            DebugLog("TDllGameState: %s could not be read", name.CStr());
            return false;
        }
        path = TString::Format("/proc/self/fd/%d", memoryFd);
    } else if (location.CharAt(0) == '&') {
        DebugLog("TDllGameState: %s is not a module file", name.CStr());
        return false;
    }
    // RTLD_NOW makes an unresolved function fail here and not at its first call in the game;
    // RTLD_LOCAL keeps the equal export names of several modules apart.
    mModule->handle = dlopen(path.CStr(), RTLD_NOW | RTLD_LOCAL);
    // The loaded module's mappings keep the memory file alive, so the descriptor is not needed any
    // longer.
    if (memoryFd >= 0) close(memoryFd);
    if (!mModule->handle) {
        const char* why = dlerror();
        DebugLog("TDllGameState: %s did not load: %s", name.CStr(), why ? why : "unknown error");
        return false;
    }
    mModule->create = reinterpret_cast<TCreateHandlerFunc>(dlsym(mModule->handle, "CreateHandler"));
    mModule->destroy = reinterpret_cast<TDestroyHandlerFunc>(dlsym(mModule->handle, "DestroyHandler"));
    if (!mModule->create || !mModule->destroy) {
        DebugLog("TDllGameState: %s lacks CreateHandler or DestroyHandler", name.CStr());
        Unload();
        return false;
    }
    mModule->handler = mModule->create();
    if (!mModule->handler) {
        DebugLog("TDllGameState: %s created no handler", name.CStr());
        Unload();
        return false;
    }
    return true;
}

bool TDllGameState::OnSetState(const char* key, const char* value) {
    return mModule->handler && mModule->handler->OnSetState(key, value);
}

const char* TDllGameState::FilterState(const char* key, const char* value) {
    return mModule->handler ? mModule->handler->FilterState(key, value) : value;
}

bool TDllGameState::QueryRestartMode() { return mModule->handler && mModule->handler->QueryRestartMode(); }
bool TDllGameState::QueryJumpToMenu() { return mModule->handler && mModule->handler->QueryJumpToMenu(); }
bool TDllGameState::QueryMuteGame() { return mModule->handler && mModule->handler->QueryMuteGame(); }
bool TDllGameState::IsHoldingGame() { return mModule->handler && mModule->handler->IsHoldingGame(); }

int LoadPlugInModules(TGameState* state) {
    if (!state) return 0;
    std::vector<TString> names;
    TString name;
    // This test is wider than Load's: "a.kzmod.txt" is collected here and then refused there,
    // because the suffix must end the name.
    while (EnumerateFiles(TString(), &name, true))
        if (name.Find(TDllGameState::kModuleSuffix) >= 0) names.push_back(name);
    int loaded = 0;
    for (const TString& n : names) {
        auto* module = new TDllGameState;
        if (module->Load(n)) {
            state->AddHandler(module);
            ++loaded;
        } else {
            delete module;
        }
    }
    return loaded;
}
