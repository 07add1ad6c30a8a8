-- The results of a finished sublevel. The level fills the labels
-- (WndLevelStats); they show together once "delay" frames have passed, and
-- Continue closes the window: the level decides what follows.

local kInk = FColor(0.11, 0.30, 0.33, 1)
local kFaces = { "common/gui/qvr_button_up", "common/gui/qvr_button_over", "common/gui/qvr_button_down" }

local function Line(name, y, size)
  return QvrText
  {
    name = name, x = 300, y = y, w = 240, h = size + 12, label = "#",
    font = { "fonts/arial.mvec", size, kInk },
  }
end

-- A static label: hidden until "onDelay" shows every label.
local function Label(name, y, label)
  return Text { name = name, x = 540, y = y, w = 200, h = 30, label = label, font = { "fonts/arial.mvec", 18, kInk } }
end

local function Icon(name, x, y, image)
  return QvrBitmap { name = name, x = x, y = y, image = image }
end

MakeDialog
{
  Bitmap
  {
    name = "panel", x = kCenter, y = kCenter, image = "common/gui/panel", scale = 1.7,
    WndLevelStats
    {
      name = "WndLevelStats", x = 0, y = 0, w = 800, h = 560,
      delay = 40, onDelay = function() ShowAllLabels() end,
      vezaAgreePositionX = 40, vezaAgreePositionY = 100,

      QvrText
      {
        name = "txtTitle", x = kCenter, y = 20, w = 600, h = 44, label = "#",
        font = { "fonts/arial_rounded.mvec", 32, kInk },
      },
      Icon("bmpVeza", 40, 110, "common/screens/stats/veza_no_agree"),
      Icon("bmpBadge", 60, 330, "common/crown_silver"),
      Line("txtStageCompletion", 80, 26),
      Line("txtPreviousScoreComparison", 120, 20),
      Icon("bmpStatusMoney", 250, 160, "common/screens/stats/checkmark"),
      Line("txtTotal", 166, 22),
      Icon("bmpStatusGreenPoints", 250, 204, "common/screens/stats/checkmark"),
      Icon("bmpGreenPoints", 250, 250, "common/gui/hoja"),
      Line("txtGpRequired", 210, 20),
      Line("txtGpAchieved", 250, 20),
      Icon("bmpMole", 250, 290, "common/gui/patience"),
      Line("txtMolesCaptured", 290, 20),
      Line("txtServedCustomers", 330, 20),
      Line("txtAngryCustomers", 366, 20),
      Line("txtTips", 400, 18),
      Label("lblTotal", 166, "stats_total"),
      Label("lblServed", 330, "stats_served"),
      Label("lblAngry", 366, "stats_angry"),
      Window { name = "btnRetry", x = 60, y = 480, w = 200, h = 52 },
      QvrButton
      {
        name = "btnContinue", x = 520, y = 480, label = "stats_continue", graphics = kFaces,
        font = { "fonts/arial_rounded.mvec", 24, FColor(1, 1, 1, 1) }, sound = "audio/sfx/sfx_pop.ogg",
        close = true,
      },
    },
  },
}
