-- The upgrade shop's purchase window, run under the top modal window beside
-- the clicked station or worker (the shop places it): title, description,
-- price and cash are filled in by the window; "Buy" asks for confirmation
-- while the catalogue still offers the item, "Close" undoes the preview.

local kInk = FColor(0.11, 0.30, 0.33, 1)
local kTitle = { "fonts/arial_rounded.mvec", 22, kInk }
local kText = { "fonts/arial.mvec", 16, kInk }
local kButton = { "fonts/arial_rounded.mvec", 20, FColor(1, 1, 1, 1) }
local kFaces = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" }

MakeDialog
{
  WndPurchaseItem
  {
    name = "WndPurchaseItem", x = 0, y = 0, w = 480, h = 300,
    Bitmap { name = "bmpPanel", x = 0, y = 0, image = "common/gui/panel" },
    Text { name = "txtTitle", x = 24, y = 16, w = 432, h = 32, label = "#", flags = kVAlignCenter, font = kTitle },
    Text { name = "txtDescription", x = 24, y = 56, w = 432, h = 96, label = "#", font = kText },
    Text { name = "txtCost", x = 24, y = 158, w = 432, h = 24, label = "#", font = kText },
    Text { name = "txtDisposablaCash", x = 24, y = 186, w = 432, h = 24, label = "#", font = kText },
    Button
    {
      name = "btnBuy", x = 18, y = 222, w = 220, h = 56, graphics = kFaces,
      command = function()
        if ShowConfirmBuyWindow() then DoModal("scripts/windows/wndpurchaseconfirm.lua") end
      end,
      Text { name = "label", x = 0, y = 0, w = 220, h = 52, label = "shop_buy", flags = kHAlignCenter + kVAlignCenter,
             font = kButton },
    },
    Button
    {
      name = "btnClose", x = 238, y = 222, w = 220, h = 56, graphics = kFaces,
      command = function() DestroyPurchaseWindow() end,
      Text { name = "label", x = 0, y = 0, w = 220, h = 52, label = "shop_close", flags = kHAlignCenter + kVAlignCenter,
             font = kButton },
    },
  },
}
