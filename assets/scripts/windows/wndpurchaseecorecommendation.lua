-- The upgrade shop's advice when the player chooses one eco station more
-- than the sublevel recommends: going on asks for confirmation, going back
-- leaves the variation window open. Enter answers Yes, Escape No; the click
-- that chose the variation does not answer.

local kText = { "fonts/arial.mvec", 20, FColor(0.11, 0.30, 0.33, 1) }
local kButton = { "fonts/arial_rounded.mvec", 24, FColor(1, 1, 1, 1) }
local kFaces = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" }

SetPressGuard(kPressGuardTime)

MakeDialog
{
  Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
  Window
  {
    name = "WndPurchaseEcoRecommendation", x = kCenter, y = kCenter, w = 480, h = 300,
    Bitmap { name = "bmpPanel", x = 0, y = 0, image = "common/gui/panel" },
    Text
    {
      name = "txtDescription", x = 30, y = 30, w = 420, h = 170, label = "eco_more_than_recommended",
      flags = kHAlignCenter + kVAlignCenter, font = kText,
    },
    QvrButton
    {
      name = "btnYes", x = 18, y = 220, w = 220, h = 56, graphics = kFaces, label = "selector_yes", font = kButton,
      default = true,
      -- The question goes at once and the confirmation takes its place: a
      -- close posted now would be handled later and take the confirmation
      -- with it.
      command = function()
        PopModal("scripts/windows/wndpurchaseecorecommendation.lua")
        DoModal("scripts/windows/wndpurchaseconfirm.lua")
      end,
    },
    QvrButton
    {
      name = "btnNo", x = 238, y = 220, w = 220, h = 56, graphics = kFaces, label = "selector_no", font = kButton,
      cancel = true,
      command = function() CloseWindow(false) end,
    },
  },
}
