/*
 * Routes each widget request at call time: a replacement function if one is set, otherwise the
 * platform, provided it exists and has a host. The lookup is repeated on every call, so a
 * replacement set or cleared later takes effect at once.
 */
#include "gui/WidgetServices.h"

#include "base/TPlatform.h"

TWidgetServices& WidgetServices() {
    // Built on first use and shared by all callers through the reference.
    static TWidgetServices services;
    return services;
}

const TStringTable* WidgetStringTable() {
    if (WidgetServices().stringTable) return WidgetServices().stringTable();
    TPlatform* platform = TPlatform::GetInstance();
    return platform && platform->HasHost() ? platform->GetStringTable() : nullptr;
}

TString WidgetClipboardText() {
    if (WidgetServices().clipboardText) return WidgetServices().clipboardText();
    TPlatform* platform = TPlatform::GetInstance();
    return platform && platform->HasHost() ? platform->GetClipboardText() : TString();
}

void WidgetDisplaySize(int* width, int* height) {
    *width = *height = 0;
    if (WidgetServices().displaySize) return WidgetServices().displaySize(width, height);
    TPlatform* platform = TPlatform::GetInstance();
    if (platform && platform->HasHost()) {
        // The platform call needs somewhere to put this flag; widgets do not use it.
        bool fullScreen = false;
        platform->GetDisplayInfo(width, height, &fullScreen);
    }
}

int WidgetOpenUrl(const char* url) {
    if (WidgetServices().openUrl) return WidgetServices().openUrl(url);
    TPlatform* platform = TPlatform::GetInstance();
    return platform && platform->HasHost() ? platform->OpenURL(url) : TPlatform::kUrlFailed;
}
