#pragma once
// Hashing of TString for unordered containers; apart from TString.h so that
// every file does not pay for <functional>.

#include <functional>
#include <string_view>

#include "base/TString.h"

template <>
struct std::hash<TString> {
    size_t operator()(const TString& s) const noexcept { return std::hash<std::string_view>()(s.View()); }
};
