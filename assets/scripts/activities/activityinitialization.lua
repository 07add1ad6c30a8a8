-- Properties of the activities: one table per propsTable of activities.lua;
-- its sub-tables sub1, sub2 ... belong to the sublevels 0, 1 ...
-- A spa day lasts one to two minutes, its money targets rise from day to
-- day; a minigame round lasts about the minigame base's 75 seconds.

-- What each spa day takes in when it is played well: a move every second
-- and a half, nothing bought in the shop (a move every four seconds takes in
-- about half of it; a day left alone, a third at most). A day asks a share
-- of it, in twentieths so that every amount is whole dollars: the first
-- level half, the second three fifths, each later level a twentieth more and
-- the tenth all of it; the expert amount is three fifths of it more again.
local kWellPlayedDay = { 380, 500, 520, 560, 700 }
local function MinimumScore(day, share) return kWellPlayedDay[day] * share / 20 end
local function ExpertScore(day, share) return kWellPlayedDay[day] * (share + 12) / 20 end

-- The first level: the tutorial day, then four days with more customers,
-- longer visits, moles (brought in by the second day's story) and a green
-- target. A customer's station requests count the massage first, then the
-- treatment table, the stone massage, the tanning bed and the jacuzzi, one
-- request each: the third day's longest visits reach the stone massage, the
-- fourth day's the tanning bed, the fifth day's the jacuzzi. Each day's
-- first pass gives a garment of level/vezasclothes.lua (its id); never a
-- default one, which every player owns, and never one given before.
-- A day with a green target recommends one eco station: the shop asks
-- before it sells an eco version beyond that; the tutorial day, without a
-- green target, recommends none. The tutorial day, a quarter of a minute
-- shorter than the others, asks money targets of its own.
demoSpa =
{
  backgroundImage = "level/demo/background", floorImage = "level/demo/floor", wallImage = "level/demo/wall",
  bgm = "audio/music/loop_10s.ogg", duration = 90, requiredEvidences = 2,
  sub1 =
  {
    tutorial = true, entryStory = "stories/level1_entry.lua", duration = 75,
    minimumScore = 150, expertScore = 350, customerStationsRequests = {1, 1, 2}, garmentToUnlock = 9,
  },
  sub2 =
  {
    minimumScore = MinimumScore(2, 10), expertScore = ExpertScore(2, 10), targetGreenPoints = 10, gpLevel = 1,
    customerStationsRequests = {1, 1, 2}, moleCount = 1, moleRequiredClicks = 2, levelWaitStealTime = 4,
    garmentToUnlock = 10, entryStory = "stories/level1_moles.lua",
    purchaseStory = "stories/level1_shop.lua", exitStory = "stories/level1_exit.lua",
    purchaseHint = "shop_hint_first", recommendedEcoStations = 1,
  },
  sub3 =
  {
    duration = 95, minimumScore = MinimumScore(3, 10), expertScore = ExpertScore(3, 10),
    targetGreenPoints = 12, gpLevel = 1,
    customerStationsRequests = {1, 2, 2, 3}, moleCount = 2, moleRequiredClicks = 2, levelWaitStealTime = 4,
    garmentToUnlock = 8, recommendedEcoStations = 1,
  },
  sub4 =
  {
    duration = 100, minimumScore = MinimumScore(4, 10), expertScore = ExpertScore(4, 10),
    targetGreenPoints = 15, gpLevel = 1,
    customerStationsRequests = {1, 2, 3, 4}, moleCount = 3, moleRequiredClicks = 3, levelWaitStealTime = 4,
    garmentToUnlock = 11, recommendedEcoStations = 1,
  },
  sub5 =
  {
    duration = 105, minimumScore = MinimumScore(5, 10), expertScore = ExpertScore(5, 10),
    targetGreenPoints = 18, gpLevel = 1,
    customerStationsRequests = {1, 2, 3, 4, 5}, moleCount = 3, moleRequiredClicks = 3, levelWaitStealTime = 3,
    garmentToUnlock = 5, recommendedEcoStations = 1,
  },
}

-- The later levels: the same spa, each day a little harder than the same
-- day of the level before; from the fourth day on, visits reach the tanning
-- bed, on the fifth the jacuzzi. The second level opens with its own tutorial,
-- whose one customer is the first day's mole (level/demo/spa1.lua).
-- The last day of the second to eighth levels gives one of the garments
-- left after the first level.
local kLastDayGarment = { [2] = 13, [3] = 12, [4] = 14, [5] = 6, [6] = 15, [7] = 7, [8] = 16 }
local function SpaLevel(level)
  local share = 12 + (level - 2)
  local function Day(day)
    return
    {
      duration = 85 + 5 * day, minimumScore = MinimumScore(day, share), expertScore = ExpertScore(day, share),
      targetGreenPoints = 8 + 3 * day + level, gpLevel = day >= 4 and 2 or 1, recommendedEcoStations = 1,
      customerStationsRequests = day <= 2 and {1, 2, 2} or day == 3 and {1, 2, 2, 3} or day == 4 and {1, 2, 3, 4}
        or {1, 2, 3, 4, 5},
      moleCount = day <= 2 and 1 or 2, moleRequiredClicks = day <= 3 and 2 or 3, levelWaitStealTime = 4,
    }
  end
  local levelTable =
  {
    backgroundImage = "level/demo/background", floorImage = "level/demo/floor", wallImage = "level/demo/wall",
    bgm = "audio/music/loop_10s.ogg", duration = 90, requiredEvidences = 2,
    sub1 = Day(1), sub2 = Day(2), sub3 = Day(3), sub4 = Day(4), sub5 = Day(5),
  }
  levelTable.sub5.garmentToUnlock = kLastDayGarment[level]
  if level == 2 then
    levelTable.sub1.tutorial = true
    levelTable.sub1.entryStory = "stories/level2_entry.lua"
  end
  return levelTable
end

demoSpa2 = SpaLevel(2)
demoSpa3 = SpaLevel(3)
demoSpa4 = SpaLevel(4)
demoSpa5 = SpaLevel(5)
demoSpa6 = SpaLevel(6)
demoSpa7 = SpaLevel(7)
demoSpa8 = SpaLevel(8)
demoSpa9 = SpaLevel(9)
demoSpa10 = SpaLevel(10)

customization =
{
  entryStory = "scripts/stories/customization_entry.lua", bgm = "audio/music/loop_10s.ogg",
}

-- The minigames: the first sublevel of those with a guided tutorial is
-- their tutorial round; the others open the round a player meets first
-- with a page on how to play; the later ones ask more.

sandalwood =
{
  backgroundImage = "level/sandalwood/texture/background", hudDockImage = "common/gui/minigame_dock",
  bgm = "audio/music/loop_10s.ogg", duration = 75,
  sub1 = { minimumScore = 10, expertScore = 25, entryStory = "stories/garden_howto.lua", mentor = { texture = "level/sandalwood/texture/mentor", x = 470, y = 150 } },
  sub2 = { minimumScore = 15, expertScore = 35, mentor = { texture = "level/sandalwood/texture/mentor", x = 470, y = 150 } },
  sub3 = { minimumScore = 20, expertScore = 45, mentor = { texture = "level/sandalwood/texture/mentor", x = 470, y = 150 } },
}

balloonMini =
{
  backgroundImage = "level/balloon/textures/background", hudDockImage = "common/gui/minigame_dock",
  bgm = "audio/music/loop_10s.ogg", duration = 75,
  sub1 = { minimumScore = 5, expertScore = 15, duration = 60, entryStory = "stories/balloon_howto.lua" },
  sub2 = { minimumScore = 10, expertScore = 25, entryStory = "stories/balloon_howto.lua" },
  sub3 = { minimumScore = 15, expertScore = 35, duration = 90 },
}

-- The delivery truck: the tutorial's fixed city first (deliverytruck1.lua),
-- then random cities.
deliveryTruck =
{
  backgroundImage = "level/deliverytruck/textures/background", hudDockImage = "common/gui/minigame_dock",
  bgm = "audio/music/loop_10s.ogg", duration = 75,
  sub1 =
  {
    tutorial = true,
    firstTutorialBlockPositionX = 0, firstTutorialBlockPositionY = 3,
    secondTutorialBlockPositionX = 3, secondTutorialBlockPositionY = 3,
    tutorialTimer = 3000, truckTutorialSpeed = 70,
  },
  sub2 = { minimumScore = 3, expertScore = 8 },
  sub3 = { minimumScore = 5, expertScore = 12, duration = 90 },
}

-- The treatment factory: the tutorial (the basket parks at
-- finalXPositionFirstBasket; belts go to conveyorPositions, within
-- correctPositionOffsetAllowed pixels), then two played rounds.
treatmentFactory =
{
  backgroundImage = "level/treatmentfactory/textures/background", hudDockImage = "common/gui/minigame_dock",
  bgm = "audio/music/loop_10s.ogg", duration = 75,
  sub1 =
  {
    tutorial = true, finalXPositionFirstBasket = 285, correctPositionOffsetAllowed = 30,
    conveyorPositions = { { 704, 225 }, { 530, 265 } },
  },
  sub2 = { minimumScore = 1, expertScore = 3 },
  sub3 = { minimumScore = 2, expertScore = 5, duration = 90 },
}

-- The mixer: a tutorial round first, then two games; the multiplier turns
-- bottles into treatments. The tutorial's hints sit at the top right, above
-- the wheels, as in the other minigames' tutorials.
mixer =
{
  backgroundImage = "level/mixer/texture/background", hudDockImage = "common/gui/minigame_dock",
  bgm = "audio/music/loop_10s.ogg", duration = 75,
  sub1 = { tutorial = true, tutorialPosX = 0, tutorialPosY = 0, mentor = { texture = "level/mixer/texture/mentor", x = 600, y = 150 }, },
  sub2 = { treatmentMultiplier = 1.0, minimumScore = 5, expertScore = 10, mentor = { texture = "level/mixer/texture/mentor", x = 600, y = 150 }, },
  sub3 = { treatmentMultiplier = 1.5, minimumScore = 8, expertScore = 15, duration = 90, mentor = { texture = "level/mixer/texture/mentor", x = 600, y = 150 }, },
}

meditationMini =
{
  backgroundImage = "level/meditation/texture/background", hudDockImage = "common/gui/minigame_dock",
  bgm = "audio/music/loop_10s.ogg", duration = 75,
  sub1 = { minimumScore = 60, expertScore = 200, entryStory = "stories/meditation_howto.lua", mentor = { texture = "level/meditation/texture/mentor", x = 470, y = 150 } },
  sub2 = { minimumScore = 90, expertScore = 250, mentor = { texture = "level/meditation/texture/mentor", x = 470, y = 150 } },
  sub3 = { minimumScore = 120, expertScore = 300, duration = 90, mentor = { texture = "level/meditation/texture/mentor", x = 470, y = 150 } },
}
