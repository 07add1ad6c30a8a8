-- One minigame, the factory, with two rounds (its dock and clock hand are
-- copies of the shipped pictures).
minigames =
{
  { factoryName = "TreatmentFactoryMiniGame", script = "level/factory/factory", propsTable = "factory" },
}
