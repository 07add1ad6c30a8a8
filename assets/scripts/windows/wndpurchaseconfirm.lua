-- The upgrade shop's confirmation, opened with DoModal over the purchase or
-- variation window. The window sets the question (or says the cash is
-- short, then only "btnNo" stays). Yes buys; no undoes the preview and
-- closes the purchase or variation window; both close this dialog.

local kText = { "fonts/arial.mvec", 20, FColor(0.11, 0.30, 0.33, 1) }
local kButton = { "fonts/arial_rounded.mvec", 24, FColor(1, 1, 1, 1) }
local kFaces = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" }

MakeDialog
{
  WndPurchaseConfirm
  {
    name = "WndPurchaseConfirm", x = kCenter, y = kCenter, w = 480, h = 300,
    Bitmap { name = "bmpPanel", x = 0, y = 0, image = "common/gui/panel" },
    Text
    {
      name = "txtDescription", x = 30, y = 30, w = 420, h = 170, label = "confirm_purchase",
      flags = kHAlignCenter + kVAlignCenter, font = kText,
    },
    QvrButton
    {
      name = "btnYes", x = 20, y = 220, w = 220, h = 56, graphics = kFaces, label = "selector_yes", font = kButton,
      command = function() PurchaseSelectedItem() CloseWindow(true) end,
    },
    QvrButton
    {
      name = "btnNo", x = 240, y = 220, w = 220, h = 56, graphics = kFaces, label = "selector_no", font = kButton,
      command = function()
        RestoreOriginalUpgradeStatusForHoveredEntity()
        DestroyPurchasePopUpWindow()
        DestroyPurchaseVariantWindow()
        CloseWindow(false)
      end,
    },
  },
}
