-- The upgrade shop's confirmation, opened with DoModal over the purchase or
-- variation window. The window sets the question (or says the cash is
-- short; then only "btnNo" stays, and the window moves it to the screen x
-- of half the dialog's width less 0.35 of the button's width: the dialog
-- starts at the screen's left edge and is 958 wide, so the button lands in
-- the middle of the panel). Yes buys; "Back" undoes the preview and closes
-- the purchase or variation window, so it reads right alone too; both close
-- this dialog. Enter answers Yes, Escape Back; the click on Buy that asked
-- does not answer.

local kText = { "fonts/arial.mvec", 20, FColor(0.11, 0.30, 0.33, 1) }
local kButton = { "fonts/arial_rounded.mvec", 24, FColor(1, 1, 1, 1) }
local kFaces = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" }

SetPressGuard(kPressGuardTime)

MakeDialog
{
  Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
  WndPurchaseConfirm
  {
    name = "WndPurchaseConfirm", x = 0, y = 0, w = 958, h = 768,
    Bitmap { name = "bmpPanel", x = 272, y = 234, image = "common/gui/panel" },
    Text
    {
      name = "txtDescription", x = 302, y = 264, w = 420, h = 170, label = "confirm_purchase",
      flags = kHAlignCenter + kVAlignCenter, font = kText,
    },
    QvrButton
    {
      name = "btnYes", x = 290, y = 454, w = 220, h = 56, graphics = kFaces, label = "selector_yes", font = kButton,
      default = true,
      command = function() PurchaseSelectedItem() CloseWindow(true) end,
    },
    QvrButton
    {
      name = "btnNo", x = 510, y = 454, w = 220, h = 56, graphics = kFaces, label = "shop_back", font = kButton,
      cancel = true,
      command = function()
        RestoreOriginalUpgradeStatusForHoveredEntity()
        DestroyPurchasePopUpWindow()
        DestroyPurchaseVariantWindow()
        CloseWindow(false)
      end,
    },
  },
}
