-- The upgrade shop's choice between a station's tech variation (picture
-- "0") and its eco variation (picture "1"). The window is named
-- "WndPurchaseItemVariation"; its type is "WndPurchaseVariationItem". The
-- pictures and the glow frames "2" and "3" are placed by their centres; the
-- window fills in pictures, marks, descriptions, prices and the cash, and
-- puts each column's description and price under its picture. A click on a
-- picture chooses it.

local kInk = FColor(0.11, 0.30, 0.33, 1)
local kText = { "fonts/arial.mvec", 15, kInk }
local kMark = { "fonts/arial_rounded.mvec", 18, FColor(0.03, 0.60, 0.22, 1) }
local kButton = { "fonts/arial_rounded.mvec", 20, FColor(1, 1, 1, 1) }
local kFaces = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" }

-- The centres of the two columns.
local kTechX, kEcoX, kPictureY = 170, 498, 96

MakeDialog
{
  WndPurchaseVariationItem
  {
    name = "WndPurchaseItemVariation", x = kCenter, y = kCenter, w = 672, h = 420, imageAlpha = 0.6,
    Bitmap { name = "bmpPanel", x = 0, y = 0, image = "common/gui/panel_medium" },
    Text
    {
      name = "heading", x = kCenter, y = 22, w = 240, h = 36, label = "shop_variation_heading",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 22, kInk },
    },
    Bitmap { name = "2", x = kTechX, y = kPictureY },
    Bitmap { name = "3", x = kEcoX, y = kPictureY },
    Bitmap { name = "0", x = kTechX, y = kPictureY },
    Bitmap { name = "1", x = kEcoX, y = kPictureY },
    Text { name = "txtTechSelected", x = kTechX - 40, y = 28, w = 160, h = 26, label = "shop_selected", font = kMark },
    Text { name = "txtEcoSelected", x = kEcoX - 40, y = 28, w = 160, h = 26, label = "shop_selected", font = kMark },
    Text
    {
      name = "txtTechSoonAvailable", x = kTechX - 90, y = 28, w = 200, h = 26, label = "upgrade_soon_available",
      font = kMark,
    },
    Text
    {
      name = "txtEcoSoonAvailable", x = kEcoX - 90, y = 28, w = 200, h = 26, label = "upgrade_soon_available",
      font = kMark,
    },
    Text { name = "txtDescription", x = kTechX - 130, y = 140, w = 260, h = 110, label = "#", font = kText },
    Text { name = "txtEcoDescription", x = kEcoX - 130, y = 140, w = 260, h = 110, label = "#", font = kText },
    Text { name = "txtCost", x = kTechX - 130, y = 260, w = 260, h = 24, label = "#", font = kText },
    Text { name = "txtEcoCost", x = kEcoX - 130, y = 260, w = 260, h = 24, label = "#", font = kText },
    Text { name = "txtCash", x = kTechX - 130, y = 304, w = 588, h = 24, label = "#", font = kText },
    Button
    {
      name = "btnClose", x = 224, y = 342, w = 220, h = 56, graphics = kFaces,
      command = function() RestoreOriginalUpgradeStatusForHoveredEntity() DestroyPurchaseVariantWindow() end,
      Text { name = "label", x = 0, y = 0, w = 220, h = 52, label = "shop_close", flags = kHAlignCenter + kVAlignCenter,
             font = kButton },
    },
  },
}
