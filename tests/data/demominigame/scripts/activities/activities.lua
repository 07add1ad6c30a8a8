-- The tests' own minigame: a class the tests register, with a short round.
minigames =
{
  { factoryName = "DemoMiniGame", script = "minigames/demo", propsTable = "demoMini" },
}
