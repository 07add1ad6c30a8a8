#include "core/GuiScript.h"

namespace QVR::Core {

namespace {
TScript* gOverride = nullptr;
}

TScript* GetGuiScript() { return gOverride; }

void SetGuiScriptOverride(TScript* script) { gOverride = script; }

}  // namespace QVR::Core
