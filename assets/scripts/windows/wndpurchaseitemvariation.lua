-- The upgrade shop's choice between a station's tech variation (picture
-- "0") and its eco variation (picture "1"). The window is named
-- "WndPurchaseItemVariation"; its type is "WndPurchaseVariationItem". The
-- pictures and the glow frames "2" and "3" are placed by their centres; the
-- window fills in pictures, marks, descriptions, prices and the cash. A
-- click on a picture chooses it.

local kTitle = { "fonts/arial_rounded.mvec", 22, FColor(1, 1, 1, 1) }
local kText = { "fonts/arial.mvec", 15, FColor(0.11, 0.30, 0.33, 1) }
local kMark = { "fonts/arial_rounded.mvec", 18, FColor(0.03, 0.60, 0.22, 1) }
local kButton = { "fonts/arial_rounded.mvec", 20, FColor(1, 1, 1, 1) }
local kFaces = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" }

MakeDialog
{
  WndPurchaseVariationItem
  {
    name = "WndPurchaseItemVariation", x = kCenter, y = kCenter, w = 640, h = 400, imageAlpha = 0.6,
    Bitmap { name = "bmpPanel", x = 0, y = 0, image = "common/gui/panel", scale = 1.34 },
    Bitmap { name = "2", x = 170, y = 100 },
    Bitmap { name = "3", x = 470, y = 100 },
    Bitmap { name = "0", x = 170, y = 100 },
    Bitmap { name = "1", x = 470, y = 100 },
    Text { name = "txtTechSelected", x = 100, y = 24, w = 160, h = 26, label = "shop_selected", font = kMark },
    Text { name = "txtEcoSelected", x = 400, y = 24, w = 160, h = 26, label = "shop_selected", font = kMark },
    Text { name = "txtTechSoonAvailable", x = 100, y = 24, w = 200, h = 26, label = "upgrade_soon_available", font = kMark },
    Text { name = "txtEcoSoonAvailable", x = 400, y = 24, w = 200, h = 26, label = "upgrade_soon_available", font = kMark },
    Text { name = "txtDescription", x = 40, y = 140, w = 260, h = 110, label = "#", font = kText },
    Text { name = "txtEcoDescription", x = 340, y = 140, w = 260, h = 110, label = "#", font = kText },
    Text { name = "txtCost", x = 40, y = 260, w = 260, h = 24, label = "#", font = kText },
    Text { name = "txtEcoCost", x = 340, y = 260, w = 260, h = 24, label = "#", font = kText },
    Text { name = "txtCash", x = 40, y = 300, w = 560, h = 24, label = "#", font = kText },
    Button
    {
      name = "btnClose", x = 210, y = 336, w = 220, h = 56, graphics = kFaces,
      command = function() RestoreOriginalUpgradeStatusForHoveredEntity() DestroyPurchaseVariantWindow() end,
      Text { name = "label", x = 0, y = 0, w = 220, h = 52, label = "shop_close", flags = kHAlignCenter + kVAlignCenter,
             font = kButton },
    },
  },
}
