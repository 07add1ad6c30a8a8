-- What the mixer takes from its asset map.
LoadAssetsFromScript
{
  textures =
  {
    "level/mixer/texture/background",
    "level/mixer/texture/pipes",
    "level/mixer/texture/wheel",
    "level/mixer/texture/wheel_jar",
    "level/mixer/texture/wheel_jar_correct",
    "level/mixer/texture/wheel_paint_empty",
    "level/mixer/texture/wheel_paint_full",
  },
}
