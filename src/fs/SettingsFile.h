#pragma once
// The settings file "::assets/settings.xml": every child element of its
// "settings" element becomes a setting (element name -> element text), in
// document order, so a later element of the same name wins. A missing or
// unreadable file, or one without "settings", changes nothing.

#include "base/TString.h"

void LoadSettingsFile(const TString& path);
