-- The results of a finished sublevel. The level fills the labels
-- (WndLevelStats); they show together once "delay" frames have passed, and
-- Continue closes the window: the level decides what follows.
--
-- The panel: the title across the top, the heroine's portrait and the
-- crown on the left, the outcome and the rows of numbers on the right (a
-- mark, a label, the value), the tip across the bottom above Continue. The
-- rows the first sublevels leave out (green points, moles) carry their
-- labels inside their pictures, so a hidden row hides its label too.

local kInk = FColor(0.11, 0.30, 0.33, 1)
local kOutcomeInk = FColor(0.55, 0.25, 0.05, 1)
local kFaces = { "common/gui/qvr_button_up", "common/gui/qvr_button_over", "common/gui/qvr_button_down" }
local kRowFont = { "fonts/arial.mvec", 18, kInk }

-- The columns of the rows: mark, label, value.
local kMarkX, kLabelX, kValueX = 252, 310, 580
local kLabelW, kValueW = 260, 180

-- A value the level writes; text of the number's size.
local function Value(name, y)
  return QvrText
  {
    name = name, x = kValueX, y = y, w = kValueW, h = 28, label = "#", flags = kHAlignRight + kVAlignCenter,
    font = { "fonts/arial_rounded.mvec", 20, kInk },
  }
end

-- A static label: hidden until "onDelay" shows every label.
local function Label(name, x, y, label)
  return Text
  {
    name = name, x = x, y = y, w = kLabelW, h = 28, label = label, flags = kVAlignCenter, font = kRowFont,
  }
end

local function Mark(name, y, image)
  return QvrBitmap { name = name, x = kMarkX, y = y, w = 48, h = 48, image = image }
end

MakeDialog
{
  Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
  Bitmap
  {
    name = "panel", x = kCenter, y = kCenter, image = "common/gui/panel_large",
    WndLevelStats
    {
      name = "WndLevelStats", x = 0, y = 0, w = 800, h = 600,
      delay = 40, onDelay = function() ShowAllLabels() end,
      -- The approving portrait stands where the other one does.
      vezaAgreePositionX = 0, vezaAgreePositionY = 0,

      QvrText
      {
        name = "txtTitle", x = kCenter, y = 22, w = 700, h = 48, label = "#",
        flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 32, kInk },
      },
      QvrBitmap { name = "bmpVeza", x = 48, y = 96, w = 160, h = 200, image = "common/screens/stats/veza_no_agree" },
      -- No crown until the level gives one: a lost day earns none.
      QvrBitmap { name = "bmpBadge", x = 80, y = 312, w = 96, h = 72 },
      QvrText
      {
        name = "txtStageCompletion", x = kMarkX, y = 84, w = 508, h = 40, label = "#", flags = kVAlignCenter,
        font = { "fonts/arial_rounded.mvec", 28, kOutcomeInk },
      },
      QvrText
      {
        name = "txtPreviousScoreComparison", x = kMarkX, y = 126, w = 508, h = 48, label = "#", flags = kVAlignCenter,
        font = { "fonts/arial.mvec", 20, kInk },
      },

      Mark("bmpStatusMoney", 180, "common/screens/stats/checkmark"),
      -- The level says here whether the cash keeps the day's money.
      Label("lblTotal", kLabelX, 190, "stats_total"),
      Value("txtTotal", 190),

      Mark("bmpStatusGreenPoints", 228, "common/screens/stats/checkmark"),
      QvrText
      {
        name = "txtGpRequired", x = kLabelX, y = 238, w = 450, h = 28, label = "#", flags = kVAlignCenter,
        font = kRowFont,
      },
      QvrBitmap
      {
        name = "bmpGreenPoints", x = kMarkX, y = 276, w = 48, h = 48, image = "common/gui/green_mark",
        positionMatrix = { x = 13, y = 13 },
      },
      QvrText
      {
        name = "txtGpAchieved", x = kLabelX, y = 286, w = 450, h = 28, label = "#", flags = kVAlignCenter,
        font = kRowFont,
      },

      QvrBitmap
      {
        name = "bmpMole", x = kMarkX, y = 324, w = 320, h = 48, image = "common/gui/mole",
        positionMatrix = { x = 9, y = 9 },
        Label("lblMoles", kLabelX - kMarkX, 10, "stats_moles"),
      },
      Value("txtMolesCaptured", 334),

      Label("lblServed", kLabelX, 378, "stats_served"),
      Value("txtServedCustomers", 378),
      Label("lblAngry", kLabelX, 414, "stats_angry"),
      Value("txtAngryCustomers", 414),

      -- The tip begins with a line break: room for it and two lines.
      QvrText
      {
        name = "txtTips", x = 48, y = 440, w = 700, h = 64, label = "#", flags = kHAlignCenter,
        font = { "fonts/arial.mvec", 18, kInk },
      },
      Window { name = "btnRetry", x = 48, y = 516, w = 200, h = 56 },
      QvrButton
      {
        name = "btnContinue", x = kCenter, y = 516, label = "stats_continue", graphics = kFaces,
        default = true, cancel = true,
        font = { "fonts/arial_rounded.mvec", 24, FColor(1, 1, 1, 1) }, sound = "audio/sfx/sfx_pop.ogg",
        close = true,
      },
    },
  },
}
