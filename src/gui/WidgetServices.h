#pragma once
// What the widgets ask of the platform facade: the string table, the
// clipboard, the display size and the browser. Each member may be replaced
// (tests do); an empty member asks the platform, and without a platform the
// answer is empty.

#include <functional>

#include "base/TString.h"

class TStringTable;

struct TWidgetServices {
    std::function<const TStringTable*()> stringTable;
    std::function<TString()> clipboardText;
    std::function<void(int* width, int* height)> displaySize;
    // Returns the platform's OpenURL result (above 32 when handed on).
    std::function<int(const char* url)> openUrl;
};

TWidgetServices& WidgetServices();

const TStringTable* WidgetStringTable();
TString WidgetClipboardText();
void WidgetDisplaySize(int* width, int* height);
int WidgetOpenUrl(const char* url);
