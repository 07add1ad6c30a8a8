/*
 * Role lookups by dynamic_cast: a null window, or one whose class does not derive from the role
 * asked for, gives null, so callers test the result.
 */
#include "gui/TWidgetRoles.h"

#include "gui/TWindow.h"

TKeyButtonRole* TKeyButtonRole::Of(TWindow* window) { return dynamic_cast<TKeyButtonRole*>(window); }
TButtonRole* TButtonRole::Of(TWindow* window) { return dynamic_cast<TButtonRole*>(window); }
TLabelRole* TLabelRole::Of(TWindow* window) { return dynamic_cast<TLabelRole*>(window); }
TImageRole* TImageRole::Of(TWindow* window) { return dynamic_cast<TImageRole*>(window); }
TLayerRole* TLayerRole::Of(TWindow* window) { return dynamic_cast<TLayerRole*>(window); }
