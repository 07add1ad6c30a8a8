#pragma once
// Process-wide cache of vector fonts by name. Fonts never fail to load: a
// name that cannot be read falls back to "fonts/default.mvec" and then to
// the built-in font.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/TString.h"

class TMvecFont;

class TFontCache {
public:
    TFontCache();
    ~TFontCache();
    static TFontCache& GetInstance();

    TMvecFont* GetFont(const TString& name);
    void Clear();

    // Reads a whole file by virtual name; false when it cannot be opened.
    using FileReader = std::function<bool(const TString& name, std::vector<uint8_t>& out)>;
    void SetFileReader(FileReader reader) { mReader = std::move(reader); }

private:
    std::map<TString, std::unique_ptr<TMvecFont>> mFonts;
    FileReader mReader;
};
