-- The activities the game can start by name. Levels are named by their
-- readableKey and numbered in list order; minigames and other activities go
-- by the name their class registered with. propsTable names a table of
-- activityinitialization.lua. A level's introductionStory runs when the level
-- first opens, before its startingMiniGame; the demo's ten levels share the
-- demo spa. Each minigame first comes with the level whose selector
-- difficulty gives it its first sublevel (its tutorial round) where it can:
-- the delivery truck, the factory, the mixer, the meditation, the garden,
-- then the balloon (whose first round is its second sublevel).

levels =
{
  {
    script = "level/demo/spa", readableKey = "demo_spa", propsTable = "demoSpa",
    introductionStory = "stories/intro1.lua", colorSwatch = 0, dressDetail = 0,
  },
  {
    script = "level/demo/spa", readableKey = "demo_spa2", propsTable = "demoSpa2",
    introductionStory = "stories/intro2.lua", startingMiniGame = "DeliveryTruckMiniGame",
  },
  {
    script = "level/demo/spa", readableKey = "demo_spa3", propsTable = "demoSpa3",
    introductionStory = "stories/intro3.lua", startingMiniGame = "TreatmentFactoryMiniGame",
  },
  {
    script = "level/demo/spa", readableKey = "demo_spa4", propsTable = "demoSpa4",
    introductionStory = "stories/intro4.lua", startingMiniGame = "Mixer",
  },
  {
    script = "level/demo/spa", readableKey = "demo_spa5", propsTable = "demoSpa5",
    introductionStory = "stories/intro5.lua", startingMiniGame = "MeditationMiniGame",
  },
  {
    script = "level/demo/spa", readableKey = "demo_spa6", propsTable = "demoSpa6",
    introductionStory = "stories/intro6.lua", startingMiniGame = "Sandalwood",
  },
  {
    script = "level/demo/spa", readableKey = "demo_spa7", propsTable = "demoSpa7",
    introductionStory = "stories/intro7.lua", startingMiniGame = "BalloonMiniGame",
  },
  {
    script = "level/demo/spa", readableKey = "demo_spa8", propsTable = "demoSpa8",
    introductionStory = "stories/intro8.lua", startingMiniGame = "TreatmentFactoryMiniGame",
  },
  {
    script = "level/demo/spa", readableKey = "demo_spa9", propsTable = "demoSpa9",
    introductionStory = "stories/intro9.lua", startingMiniGame = "DeliveryTruckMiniGame",
  },
  {
    script = "level/demo/spa", readableKey = "demo_spa10", propsTable = "demoSpa10",
    introductionStory = "stories/intro10.lua", startingMiniGame = "Mixer",
  },
}

minigames =
{
  { factoryName = "Sandalwood", script = "level/sandalwood/sandalwood", propsTable = "sandalwood" },
  { factoryName = "BalloonMiniGame", script = "level/balloon/balloon", propsTable = "balloonMini" },
  { factoryName = "DeliveryTruckMiniGame", script = "level/deliverytruck/deliverytruck", propsTable = "deliveryTruck" },
  { factoryName = "TreatmentFactoryMiniGame", script = "level/treatmentfactory/treatmentfactory", propsTable = "treatmentFactory" },
  { factoryName = "Mixer", script = "level/mixer/mixer", propsTable = "mixer" },
  { factoryName = "MeditationMiniGame", script = "level/meditation/meditation", propsTable = "meditationMini" },
}

activities =
{
  { factoryName = "CustomizeVezaGame", script = "level/customization/customization", propsTable = "customization" },
}
