#pragma once
// Process-wide cache of vector fonts by name. Fonts never fail to load: a
// name that cannot be opened falls back to "fonts/default.mvec" and then to
// the built-in font.

#include <map>
#include <memory>

#include "base/TString.h"

class TMvecFont;

class TFontCache {
public:
    TFontCache();
    ~TFontCache();
    static TFontCache& GetInstance();

    TMvecFont* GetFont(const TString& name);
    void Clear();

private:
    std::map<TString, std::unique_ptr<TMvecFont>> mFonts;
};
