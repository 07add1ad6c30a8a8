// Linked into every test program: a system library the program loads stays
// mapped until the program ends. When SDL's video or its last GL window
// goes, the GL driver (closed with the display) and the libraries SDL opened
// itself are unloaded; a leak inside one of them would then be reported at
// exit without a module name, past what tests/lsan.supp can name, whichever
// driver version is installed. Every close goes through here and marks a
// system library to stay first. Our own modules (the plug-in tests' ones)
// still unload, so a leak of theirs is still reported.

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace {

// Installed with the system, which the leak suppressions name by library.
bool IsSystemLibrary(const char* path) {
    return path && (std::strncmp(path, "/usr/", 5) == 0 || std::strncmp(path, "/lib", 4) == 0);
}

}  // namespace

extern "C" int dlclose(void* handle) noexcept {
    using Close = int (*)(void*);
    static const Close next = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && IsSystemLibrary(map->l_name))
        dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    return next ? next(handle) : 0;
}
