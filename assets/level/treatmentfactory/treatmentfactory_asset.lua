-- What the treatment factory takes from its asset map.
LoadAssetsFromScript
{
  sounds =
  {
    { "audio/sfx/treatmentfactory/factory_ventilators.ogg", "sfx_type" },
  },
  textures =
  {
    "level/treatmentfactory/textures/ingredient0",
    "level/treatmentfactory/textures/ingredient1",
    "level/treatmentfactory/textures/generator0",
    "level/treatmentfactory/textures/generator1",
  },
}
