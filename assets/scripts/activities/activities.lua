-- The activities the game can start by name. Levels are named by their
-- readableKey and numbered in list order; minigames and other activities go
-- by the name their class registered with. propsTable names a table of
-- activityinitialization.lua.

levels =
{
  {
    script = "level/demo/spa", readableKey = "demo_spa", propsTable = "demoSpa",
    introductionStory = "stories/intro1.lua", startingMiniGame = "DemoMiniGame",
    colorSwatch = 0, dressDetail = 0,
  },
  {
    script = "level/demo/spa", readableKey = "demo_spa2", propsTable = "demoSpa2",
  },
}

minigames =
{
  { factoryName = "DemoMiniGame", script = "minigames/demo", propsTable = "demoMini" },
  { factoryName = "BalloonMiniGame", script = "level/balloon/balloon", propsTable = "balloonMini" },
}

activities =
{
}
