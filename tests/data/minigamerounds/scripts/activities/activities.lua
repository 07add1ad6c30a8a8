-- One minigame, the factory, with two rounds.
minigames =
{
  { factoryName = "TreatmentFactoryMiniGame", script = "level/factory/factory", propsTable = "factory" },
}
