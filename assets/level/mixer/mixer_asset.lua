-- What the mixer takes from its asset map.
LoadAssetsFromScript
{
  sounds =
  {
    { "audio/music/loop_10s.ogg", "music_type" },
    { "audio/music/music_custom.ogg", "music_type" },
    { "audio/sfx/mixing/mixing_machine_sound.ogg", "sfx_type" },
    { "audio/sfx/mixing/mixing_new_ingredient.ogg", "sfx_type" },
    { "audio/sfx/mixing/mixing_take_ingredient.ogg", "sfx_type" },
    { "audio/sfx/mixing/mixing_in_casserole.ogg", "sfx_type" },
    { "audio/sfx/mixing/mixing_in_machine_success.ogg", "sfx_type" },
    { "audio/sfx/mixing/mixing_in_machine_fail.ogg", "sfx_type" },
    { "audio/sfx/mixing/table_resets.ogg", "sfx_type" },
  },
  textures =
  {
    "level/mixer/texture/background",
    "level/mixer/texture/pipes",
    "level/mixer/texture/wheel",
    "level/mixer/texture/wheel_jar",
    "level/mixer/texture/wheel_jar_correct",
    "level/mixer/texture/wheel_paint_empty",
    "level/mixer/texture/wheel_paint_full",
    "level/mixer/texture/mixtool_jar",
    "level/mixer/texture/mixtool_paint",
    "level/mixer/texture/ingredient_jar",
    "level/mixer/texture/ingredient_paint",
    "level/mixer/texture/spoon",
    "level/mixer/texture/spoon_content",
    "level/mixer/texture/tile",
    "level/mixer/texture/slide",
    "level/mixer/texture/bottle",
    "level/mixer/texture/bottle_content",
  },
  -- The HUD: its dock and the clock's hand.
  hud = { "common/gui/minigame_dock", "common/gui/reloj" },
}
