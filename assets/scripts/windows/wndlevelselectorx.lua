-- The level selector: the map of the ten levels with five sublevel buttons
-- each, the scroll arrows, the play button, the minigame buttons on their
-- bar, and the style tables the selector reads (positions of the buttons,
-- level pictures and names, map particles, the grey of locked sublevels).
-- The first level stands right of the hint arrow the selector shows a new
-- player at the top left; the top edge of the map is the reminders'.

local kPictures = "common/screens/level_select/"
local kLevels = { "level_sanfrancisco", "level_honolulu", "level_holywood", "level_lasvegas", "level_colorado",
                  "level_texas", "level_neworleans", "level_washington", "level_newyork", "level_vermont" }
local kLabels = { "sanfrancisco", "honolulu", "holywood", "lasvegas", "colorado", "texas", "neworleans",
                  "washington", "newyork", "vermont" }
-- Only the minigames the program builds, each with its label; the dress-up
-- screen comes first, on the bar's end that stays while no minigame is open.
local kMinigames =
{
  { "CustomizeVezaGame", "minigame_dressup" }, { "BalloonMiniGame", "minigame_balloon" },
  { "MeditationMiniGame", "minigame_meditation" }, { "TreatmentFactoryMiniGame", "minigame_factory" },
  { "DeliveryTruckMiniGame", "minigame_truck" }, { "Sandalwood", "minigame_garden" }, { "Mixer", "minigame_mixer" },
}

local function Faces(name)
  return { kPictures .. name .. "_normal", kPictures .. name .. "_over", kPictures .. name .. "_pressed" }
end

-- Levels stand along the map in a wave; each level's sublevels in an arc
-- below its picture, the first (big) one on the left.
local pos, posImg = {}, {}
local posTxt = { w = 200, h = 30, size = 22, font = "fonts/arial_rounded.mvec" }
local container = { name = "buttonContainer", x = 0, y = 0, w = 2560, h = 768 }
local kRise = { 0, 170, 0, 170, 0, 170, 0, 170, 0, 170 }
local kArc = { 0, 30, 0, 30 }
for level = 0, 9 do
  local x = 140 + level * 245
  local y = 130 + kRise[level + 1]
  posImg[kLevels[level + 1]] = { x = x, y = y }
  posTxt[kLevels[level + 1]] = { x = x - 15, y = y - 34, label = "level_name_" .. kLabels[level + 1] }
  for sublevel = 0, 4 do
    local name = "btn_" .. level .. "_" .. sublevel
    if sublevel == 0 then
      pos[name] = { x = x - 20, y = y + 130 }
    else
      pos[name] = { x = x + 40 + (sublevel - 1) * 40, y = y + 140 + kArc[sublevel] }
    end
    local picture = kPictures .. "sublevel_open" .. (sublevel == 0 and "_big" or "")
    table.insert(container, QvrButton
    {
      name = name, graphics = { picture, picture, picture }, overColor = { 1.2, 1.2, 1.2, 1 },
      downColor = { 0.8, 0.8, 0.8, 1 }, sound = "audio/sfx/sfx_pop.ogg",
    })
  end
end

local selector =
{
  name = "WndLevelSelectorX", x = 0, y = 0, w = 1024, h = 768,
  bgm = "audio/music/loop_10s.ogg",
  particlesShinePositions = { { 260, 200 }, { 1980, 150 } },
  particlesWaterPositions = { { 700, 690 }, { 1500, 700 } },
  particlesWaterFallPosition = { { 2300, 330 } },
  sublevelDisabledMatrix = { saturation = 0, brightness = -40 },
  pos = pos, posImg = posImg, posTxt = posTxt,

  Window(container),

  -- The minigames' bar: its end under the dress-up button stays; the rest
  -- reaches as far as the open minigames (the selector moves it).
  Bitmap { name = "left_bar", x = 0, y = 664, image = kPictures .. "left_bar" },
  Bitmap { name = "bar_end", x = 0, y = 664, image = kPictures .. "left_bar_end" },
  QvrButton { name = "btnBack", x = 20, y = 340, graphics = Faces("back"),
              pressCommand = function() ScrollBack() end, command = function() StopScroll() end,
              releaseOutsideCommand = function() StopScroll() end },
  QvrButton { name = "btnNext", x = 940, y = 340, graphics = Faces("next"),
              pressCommand = function() ScrollForward() end, command = function() StopScroll() end,
              releaseOutsideCommand = function() StopScroll() end },
  QvrButton { name = "btnPlay", x = 910, y = 652, graphics = Faces("play"), sound = "audio/sfx/sfx_pop.ogg" },
  -- Back to the main menu, beside Play over the sea.
  QvrButton
  {
    name = "btnMainMenu", x = 794, y = 672, label = "menu", sound = "audio/sfx/sfx_pop.ogg",
    graphics = { "common/gui/qvr_button_small_up", "common/gui/qvr_button_small_over", "common/gui/qvr_button_small_down" },
    font = { "fonts/arial_rounded.mvec", 24, FColor(1, 1, 1, 1) }, command = function() BackToMainMenu() end,
  },

  -- While a window of this name exists, closing the game window asks first.
  Window { name = "quitwindow", x = 0, y = 0, w = 0, h = 0 },
}
for i = 1, table.getn(kMinigames) do
  -- A local of the loop body: every closure made in the loop shares the loop
  -- counter itself, which ends on the last minigame.
  local name = kMinigames[i][1]
  local x = 20
  if i > 1 then x = 112 + (i - 2) * 84 end
  table.insert(selector, QvrButton
  {
    name = name, x = x, y = 668, w = 80, h = 92, graphics = { kPictures .. "minigames/" .. name },
    positionMatrix = { x = 8 }, overColor = { 1.2, 1.2, 1.2, 1 }, sound = "audio/sfx/sfx_pop.ogg",
    command = function() LaunchMiniGame(name) end,
    -- The label goes and comes with its button.
    Text
    {
      name = "lbl" .. name, x = 0, y = 66, w = 80, h = 22, label = kMinigames[i][2],
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 13, FColor(1, 1, 1, 1) },
    },
  })
end

MakeDialog { WndLevelSelectorX(selector) }
