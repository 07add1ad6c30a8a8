-- The shop's confirmation with a "btnNo" that reads "No": alone when the
-- cash is short.
SetPressGuard(kPressGuardTime)
MakeDialog
{
  WndPurchaseConfirm
  {
    name = "WndPurchaseConfirm", x = 0, y = 0, w = 958, h = 768,
    Text { name = "txtDescription", label = "confirm_purchase" },
    QvrButton { name = "btnYes", label = "q_yes", default = true, command = function() PurchaseSelectedItem() end },
    QvrButton { name = "btnNo", label = "q_no", cancel = true, command = function() DestroyPurchasePopUpWindow() end },
  },
}
