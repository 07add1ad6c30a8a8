-- Properties of the activities: one table per propsTable of activities.lua;
-- its sub-tables sub1, sub2 ... belong to the sublevels 0, 1 ...

demoLevel1 =
{
  sub1 = { entryStory = "stories/level1_entry.lua" },
  sub2 = { purchaseStory = "stories/level1_shop.lua" },
}

demoLevel2 =
{
  sub1 = {},
  sub2 = {},
}

demoMini =
{
  backgroundImage = "textures/rgb", hudDockImage = "common/gui/panel", bgm = "audio/music/loop_10s.ogg", duration = 5,
  sub1 = { minimumScore = 10, expertScore = 20, duration = 3 },
  sub2 = { tutorial = true },
}
