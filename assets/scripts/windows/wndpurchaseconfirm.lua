-- The upgrade shop's confirmation, opened with DoModal over the purchase or
-- variation window. The window sets the question (or says the cash is
-- short, then only "btnNo" stays, moved by the window towards the middle of
-- the screen: the dialog spans the screen, so that place lies on the panel).
-- Yes buys; no undoes the preview and closes the purchase or variation
-- window; both close this dialog.

local kText = { "fonts/arial.mvec", 20, FColor(0.11, 0.30, 0.33, 1) }
local kButton = { "fonts/arial_rounded.mvec", 24, FColor(1, 1, 1, 1) }
local kFaces = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" }

MakeDialog
{
  WndPurchaseConfirm
  {
    name = "WndPurchaseConfirm", x = 0, y = 0, w = 1024, h = 768,
    Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade" },
    Bitmap { name = "bmpPanel", x = 272, y = 234, image = "common/gui/panel" },
    Text
    {
      name = "txtDescription", x = 302, y = 264, w = 420, h = 170, label = "confirm_purchase",
      flags = kHAlignCenter + kVAlignCenter, font = kText,
    },
    QvrButton
    {
      name = "btnYes", x = 290, y = 454, w = 220, h = 56, graphics = kFaces, label = "selector_yes", font = kButton,
      command = function() PurchaseSelectedItem() CloseWindow(true) end,
    },
    QvrButton
    {
      name = "btnNo", x = 510, y = 454, w = 220, h = 56, graphics = kFaces, label = "selector_no", font = kButton,
      command = function()
        RestoreOriginalUpgradeStatusForHoveredEntity()
        DestroyPurchasePopUpWindow()
        DestroyPurchaseVariantWindow()
        CloseWindow(false)
      end,
    },
  },
}
