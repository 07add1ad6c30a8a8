#include "gui/TWidgetRoles.h"

#include "gui/TWindow.h"

TButtonRole* TButtonRole::Of(TWindow* window) { return dynamic_cast<TButtonRole*>(window); }
TLabelRole* TLabelRole::Of(TWindow* window) { return dynamic_cast<TLabelRole*>(window); }
TImageRole* TImageRole::Of(TWindow* window) { return dynamic_cast<TImageRole*>(window); }
TLayerRole* TLayerRole::Of(TWindow* window) { return dynamic_cast<TLayerRole*>(window); }
