#pragma once
// Records the texts of the boxes the game asks for while it lives, in place
// of showing them; the box it stood in for comes back after.

#include <functional>
#include <string>
#include <vector>

#include "graphics/TDisplayHooks.h"

class BoxRecorder {
public:
    BoxRecorder() : mSaved(DisplayHooks().messageBox) {
        DisplayHooks().messageBox = [this](const char*, const char* text, unsigned) { texts.push_back(text); };
    }
    ~BoxRecorder() { DisplayHooks().messageBox = mSaved; }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<std::string> texts;

private:
    std::function<void(const char*, const char*, unsigned)> mSaved;
};
