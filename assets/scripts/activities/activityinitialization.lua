-- Properties of the activities: one table per propsTable of activities.lua;
-- its sub-tables sub1, sub2 ... belong to the sublevels 0, 1 ...
-- The demo spa's first day is short, and every minigame round lasts a few
-- seconds (the last level's rounds, the ones the testers' cheat opens, the
-- shortest): the demo is played through in a few minutes.

demoSpa =
{
  backgroundImage = "level/demo/background", floorImage = "level/demo/floor", wallImage = "level/demo/wall",
  bgm = "audio/music/loop_10s.ogg", duration = 90, requiredEvidences = 2,
  sub1 = { tutorial = true, entryStory = "stories/level1_entry.lua", duration = 15, garmentToUnlock = 9 },
  sub2 =
  {
    minimumScore = 60, expertScore = 120, targetGreenPoints = 10, gpLevel = 1,
    customerStationsRequests = {1, 1, 2}, moleCount = 2, moleRequiredClicks = 2, levelWaitStealTime = 4,
    garmentToUnlock = 0, purchaseStory = "stories/level1_shop.lua", exitStory = "stories/level1_exit.lua",
    purchaseHint = "shop_hint_first", recommendedEcoStations = 1,
  },
}

demoSpa2 =
{
  backgroundImage = "level/demo/background", floorImage = "level/demo/floor", wallImage = "level/demo/wall",
  bgm = "audio/music/loop_10s.ogg", duration = 90, requiredEvidences = 2,
  sub1 = { tutorial = true, entryStory = "stories/level2_entry.lua" },
  sub2 = { minimumScore = 60, expertScore = 120, customerStationsRequests = {1, 2} },
}

demoMini =
{
  backgroundImage = "textures/rgb", hudDockImage = "common/gui/panel", bgm = "audio/music/loop_10s.ogg", duration = 5,
  sub1 = { minimumScore = 10, expertScore = 20, duration = 3 },
  sub2 = { tutorial = true },
}

sandalwood =
{
  backgroundImage = "textures/rgb", hudDockImage = "common/gui/panel", bgm = "audio/music/loop_10s.ogg", duration = 8,
  sub1 = { minimumScore = 10, expertScore = 25, mentor = { texture = "level/sandalwood/texture/mentor", x = 470, y = 150 } },
  sub2 = { minimumScore = 15, expertScore = 35, duration = 6, mentor = { texture = "level/sandalwood/texture/mentor", x = 470, y = 150 } },
  sub3 = { minimumScore = 20, expertScore = 45, duration = 5, mentor = { texture = "level/sandalwood/texture/mentor", x = 470, y = 150 } },
}

customization =
{
  entryStory = "scripts/stories/customization_entry.lua", bgm = "audio/music/loop_10s.ogg",
}

balloonMini =
{
  backgroundImage = "textures/rgb", hudDockImage = "common/gui/panel", bgm = "audio/music/loop_10s.ogg", duration = 8,
  sub1 = { minimumScore = 5, expertScore = 15, duration = 6 },
  sub2 = { minimumScore = 10, expertScore = 25 },
  sub3 = { minimumScore = 15, expertScore = 35, duration = 5 },
}

deliveryTruck =
{
  backgroundImage = "textures/rgb", hudDockImage = "common/gui/panel", bgm = "audio/music/loop_10s.ogg", duration = 8,
  sub1 =
  {
    tutorial = true,
    firstTutorialBlockPositionX = 0, firstTutorialBlockPositionY = 3,
    secondTutorialBlockPositionX = 3, secondTutorialBlockPositionY = 3,
    tutorialTimer = 3000, truckTutorialSpeed = 70,
  },
  sub2 = { minimumScore = 3, expertScore = 8 },
  sub3 = { minimumScore = 5, expertScore = 12, duration = 5 },
}

-- The treatment factory: the hole demo, the tutorial (the basket parks at
-- finalXPositionFirstBasket; belts go to conveyorPositions, within
-- correctPositionOffsetAllowed pixels), the played round.
treatmentFactory =
{
  backgroundImage = "textures/rgb", hudDockImage = "common/gui/panel", bgm = "audio/music/loop_10s.ogg", duration = 8,
  sub1 = { minimumScore = 1, expertScore = 3, duration = 6 },
  sub2 =
  {
    tutorial = true, finalXPositionFirstBasket = 780, correctPositionOffsetAllowed = 30,
    conveyorPositions = { { 420, 420 }, { 640, 520 } },
  },
  sub3 = { minimumScore = 1, expertScore = 3, duration = 5 },
}

-- The mixer: a tutorial round first, then two games; the multiplier turns
-- bottles into treatments.
mixer =
{
  backgroundImage = "level/mixer/texture/background", hudDockImage = "common/gui/panel",
  bgm = "audio/music/loop_10s.ogg", duration = 8,
  sub1 = { tutorial = true, tutorialPosX = 512, tutorialPosY = 140, mentor = { texture = "level/mixer/texture/mentor", x = 600, y = 150 }, },
  sub2 = { treatmentMultiplier = 1.0, minimumScore = 5, expertScore = 10, mentor = { texture = "level/mixer/texture/mentor", x = 600, y = 150 }, },
  sub3 = { treatmentMultiplier = 1.5, minimumScore = 8, expertScore = 15, duration = 5, mentor = { texture = "level/mixer/texture/mentor", x = 600, y = 150 }, },
}

meditationMini =
{
  backgroundImage = "textures/rgb", hudDockImage = "common/gui/panel", bgm = "audio/music/loop_10s.ogg", duration = 8,
  sub1 = { minimumScore = 60, expertScore = 200, mentor = { texture = "level/meditation/texture/mentor", x = 470, y = 150 } },
  sub2 = { minimumScore = 90, expertScore = 250, mentor = { texture = "level/meditation/texture/mentor", x = 470, y = 150 } },
  sub3 = { minimumScore = 120, expertScore = 300, duration = 5, mentor = { texture = "level/meditation/texture/mentor", x = 470, y = 150 } },
}
