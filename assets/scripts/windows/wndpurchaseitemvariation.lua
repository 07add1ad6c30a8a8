-- The upgrade shop's choice between a station's tech variation (picture
-- "0") and its eco variation (picture "1"). The window is named
-- "WndPurchaseItemVariation"; its type is "WndPurchaseVariationItem". The
-- pictures and the glow frames "2" and "3" are placed by their centres; the
-- window fills in titles, pictures, marks, descriptions, prices and the
-- cash, and puts each column's description and price under its picture,
-- whose title stands over it. A click on a picture, or on the button under
-- its column, chooses it (the window hides the button of a variation that
-- cannot be chosen); Close between them.

local kInk = FColor(0.11, 0.30, 0.33, 1)
local kText = { "fonts/arial.mvec", 15, kInk }
local kMark = { "fonts/arial_rounded.mvec", 18, FColor(0.03, 0.60, 0.22, 1) }
local kTitle = { "fonts/arial_rounded.mvec", 18, kInk }
local kButton = { "fonts/arial_rounded.mvec", 20, FColor(1, 1, 1, 1) }
-- Three buttons in a row: faces as wide as the buttons.
local kFaces =
{
  "common/gui/qvr_button_medium_up", "common/gui/qvr_button_medium_over", "common/gui/qvr_button_medium_down",
  "common/gui/qvr_button_medium_disabled",
}

-- The centres of the two columns; the pictures' centres lie under the row
-- of titles.
local kTechX, kEcoX, kTitleY, kPictureY = 170, 498, 58, 116

-- The button under a column that chooses its variation (0 tech, 1 eco) and
-- opens the dialog that follows (the confirmation, or the eco
-- recommendation).
local function ChooseButton(name, columnX, label, variation)
  return QvrButton
  {
    name = name, x = columnX - 70, y = 342, w = 140, h = 56, graphics = kFaces, label = label, font = kButton,
    command = function()
      local dialog = ChooseUpgradeVariation(variation)
      if dialog ~= "" then DoModal(dialog) end
    end,
  }
end

-- A column's mark ("Selected", "Available soon") over its title.
local function Mark(name, columnX, label)
  return Text
  {
    name = name, x = columnX - 100, y = 28, w = 200, h = 26, label = label, flags = kHAlignCenter, font = kMark,
  }
end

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
    Text
    {
      name = "txtTitle", x = kTechX - 140, y = kTitleY, w = 280, h = 26, label = "#",
      flags = kHAlignCenter + kVAlignCenter, font = kTitle,
    },
    Text
    {
      name = "txtEcoTitle", x = kEcoX - 140, y = kTitleY, w = 280, h = 26, label = "#",
      flags = kHAlignCenter + kVAlignCenter, font = kTitle,
    },
    Bitmap { name = "2", x = kTechX, y = kPictureY },
    Bitmap { name = "3", x = kEcoX, y = kPictureY },
    Bitmap { name = "0", x = kTechX, y = kPictureY },
    Bitmap { name = "1", x = kEcoX, y = kPictureY },
    -- The marks stand over their column, centred on it, beside the heading.
    Mark("txtTechSelected", kTechX, "shop_selected"),
    Mark("txtEcoSelected", kEcoX, "shop_selected"),
    Mark("txtTechSoonAvailable", kTechX, "upgrade_soon_available"),
    Mark("txtEcoSoonAvailable", kEcoX, "upgrade_soon_available"),
    Text { name = "txtDescription", x = kTechX - 130, y = 140, w = 260, h = 110, label = "#", font = kText },
    Text { name = "txtEcoDescription", x = kEcoX - 130, y = 140, w = 260, h = 110, label = "#", font = kText },
    Text { name = "txtCost", x = kTechX - 130, y = 260, w = 260, h = 24, label = "#", font = kText },
    Text { name = "txtEcoCost", x = kEcoX - 130, y = 260, w = 260, h = 24, label = "#", font = kText },
    Text { name = "txtCash", x = kTechX - 130, y = 304, w = 588, h = 24, label = "#", font = kText },
    -- Each variation's button under its column.
    ChooseButton("btnChooseTech", kTechX, "shop_choose_tech", 0),
    QvrButton
    {
      name = "btnClose", x = 266, y = 342, w = 140, h = 56, graphics = kFaces, label = "shop_close", font = kButton,
      command = function() RestoreOriginalUpgradeStatusForHoveredEntity() DestroyPurchaseVariantWindow() end,
    },
    ChooseButton("btnChooseEco", kEcoX, "shop_choose_eco", 1),
  },
}
