-- The level selector: the map of the ten levels with five sublevel buttons
-- each, the scroll arrows, the play button, the minigame buttons on their
-- bar, and the style tables the selector reads (positions of the buttons,
-- level pictures and names, map particles, the grey of locked sublevels).

local kPictures = "common/screens/level_select/"
local kLevels = { "level_sanfrancisco", "level_honolulu", "level_holywood", "level_lasvegas", "level_colorado",
                  "level_texas", "level_neworleans", "level_washington", "level_newyork", "level_vermont" }
local kLabels = { "sanfrancisco", "honolulu", "holywood", "lasvegas", "colorado", "texas", "neworleans",
                  "washington", "newyork", "vermont" }
-- Only the minigames the program builds (the tests' DemoMiniGame has none).
local kMinigames = { "BalloonMiniGame", "MeditationMiniGame", "TreatmentFactoryMiniGame",
                     "DeliveryTruckMiniGame", "Sandalwood", "Mixer", "CustomizeVezaGame" }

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
  local x = 60 + level * 245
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
  particlesShinePositions = { { 180, 200 }, { 1980, 150 } },
  particlesWaterPositions = { { 700, 690 }, { 1500, 700 } },
  particlesWaterFallPosition = { { 2300, 330 } },
  sublevelDisabledMatrix = { saturation = 0, brightness = -40 },
  pos = pos, posImg = posImg, posTxt = posTxt,

  Window(container),

  Bitmap { name = "left_bar", x = 0, y = 664, image = kPictures .. "left_bar" },
  QvrButton { name = "btnBack", x = 20, y = 340, graphics = Faces("back"),
              pressCommand = function() ScrollBack() end, command = function() StopScroll() end,
              releaseOutsideCommand = function() StopScroll() end },
  QvrButton { name = "btnNext", x = 940, y = 340, graphics = Faces("next"),
              pressCommand = function() ScrollForward() end, command = function() StopScroll() end,
              releaseOutsideCommand = function() StopScroll() end },
  QvrButton { name = "btnPlay", x = 910, y = 652, graphics = Faces("play"), sound = "audio/sfx/sfx_pop.ogg" },

  -- While a window of this name exists, closing the game window asks first.
  Window { name = "quitwindow", x = 0, y = 0, w = 0, h = 0 },
}
for i = 1, table.getn(kMinigames) do
  -- A local of the loop body: every closure made in the loop shares the loop
  -- counter itself, which ends on the last minigame.
  local name = kMinigames[i]
  table.insert(selector, QvrButton
  {
    name = name, x = 20 + (i - 1) * 84, y = 676, graphics = { kPictures .. "minigames/" .. name },
    overColor = { 1.2, 1.2, 1.2, 1 }, sound = "audio/sfx/sfx_pop.ogg",
    command = function() LaunchMiniGame(name) end,
  })
end

MakeDialog { WndLevelSelectorX(selector) }
