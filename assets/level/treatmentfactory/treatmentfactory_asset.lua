-- What the treatment factory takes from its asset map.
LoadAssetsFromScript
{
  sounds =
  {
    { "audio/music/loop_10s.ogg", "music_type" },
    { "audio/music/music_custom.ogg", "music_type" },
    { "audio/sfx/treatmentfactory/factory_ventilators.ogg", "sfx_type" },
    { "audio/sfx/treatmentfactory/factory_bottle_mixed.ogg", "sfx_type" },
  },
  textures =
  {
    "level/treatmentfactory/textures/ingredient0",
    "level/treatmentfactory/textures/ingredient1",
    "level/treatmentfactory/textures/ingredient2",
    "level/treatmentfactory/textures/generator0",
    "level/treatmentfactory/textures/generator1",
    "level/treatmentfactory/textures/generator2",
    "level/treatmentfactory/textures/basket",
    "level/treatmentfactory/textures/bottle0",
    "level/treatmentfactory/textures/bottle1",
    "level/treatmentfactory/textures/bottle2",
    "level/treatmentfactory/textures/box_treatment",
    "level/treatmentfactory/textures/ramp",
    "level/treatmentfactory/textures/stock_ramps",
    "level/treatmentfactory/textures/stock_belts",
    "level/treatmentfactory/textures/stock_belts_left",
    "level/treatmentfactory/textures/belt_shadow",
  },
  background = { "level/treatmentfactory/textures/background" },
  -- The HUD: its dock and the clock's hand.
  hud = { "common/gui/minigame_dock", "common/gui/reloj" },
}
