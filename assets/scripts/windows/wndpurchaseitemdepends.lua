-- The upgrade shop's window for an item whose prerequisite was not bought
-- yet: its title and what it waits for, and a button that closes it.

local kInk = FColor(0.11, 0.30, 0.33, 1)
local kTitle = { "fonts/arial_rounded.mvec", 22, kInk }
local kText = { "fonts/arial.mvec", 16, kInk }
local kButton = { "fonts/arial_rounded.mvec", 20, FColor(1, 1, 1, 1) }
local kFaces = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" }

MakeDialog
{
  WndPurchaseItemDepends
  {
    name = "WndPurchaseItemDepends", x = kCenter, y = kCenter, w = 480, h = 300,
    Bitmap { name = "bmpPanel", x = 0, y = 0, image = "common/gui/panel" },
    Text { name = "txtTitle", x = 24, y = 16, w = 432, h = 32, label = "#", flags = kVAlignCenter, font = kTitle },
    Text { name = "txtDescription", x = 24, y = 60, w = 432, h = 140, label = "#", font = kText },
    Button
    {
      name = "btnClose", x = 128, y = 222, w = 220, h = 56, graphics = kFaces,
      command = function() DestroyPurchaseWindow() end,
      Text { name = "label", x = 0, y = 0, w = 220, h = 52, label = "shop_close", flags = kHAlignCenter + kVAlignCenter,
             font = kButton },
    },
  },
}
