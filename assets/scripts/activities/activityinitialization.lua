-- Properties of the activities: one table per propsTable of activities.lua;
-- its sub-tables sub1, sub2 ... belong to the sublevels 0, 1 ...

demoSpa =
{
  backgroundImage = "level/demo/background", floorImage = "level/demo/floor", wallImage = "level/demo/wall",
  bgm = "audio/music/loop_10s.ogg", duration = 90, requiredEvidences = 2,
  sub1 = { tutorial = true, entryStory = "stories/level1_entry.lua" },
  sub2 =
  {
    minimumScore = 60, expertScore = 120, targetGreenPoints = 10, gpLevel = 1,
    customerStationsRequests = {1, 1, 2}, moleCount = 2, moleRequiredClicks = 2, levelWaitStealTime = 4,
    garmentToUnlock = 0, purchaseStory = "stories/level1_shop.lua", exitStory = "stories/level1_exit.lua",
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

balloonMini =
{
  backgroundImage = "textures/rgb", hudDockImage = "common/gui/panel", bgm = "audio/music/loop_10s.ogg", duration = 60,
  sub1 = { minimumScore = 5, expertScore = 15, duration = 45 },
  sub2 = { minimumScore = 10, expertScore = 25 },
  sub3 = { minimumScore = 15, expertScore = 35, duration = 75 },
}
