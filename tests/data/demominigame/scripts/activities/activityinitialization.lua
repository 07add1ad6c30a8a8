-- The tests' own minigame: a three-second round at its first sublevel.
demoMini =
{
  backgroundImage = "textures/rgb", hudDockImage = "common/gui/panel", bgm = "audio/music/loop_10s.ogg", duration = 5,
  sub1 = { minimumScore = 10, expertScore = 20, duration = 3 },
  sub2 = { tutorial = true },
}
