-- What the sandalwood garden takes from its asset map.
LoadAssetsFromScript
{
  sounds =
  {
    { "audio/music/loop_10s.ogg", "music_type" },
    { "audio/music/music_custom.ogg", "music_type" },
    { "audio/sfx/sandalwood/sand_catch_right.ogg", "sfx_type" },
    { "audio/sfx/sandalwood/sand_catch_wrong.ogg", "sfx_type" },
    { "audio/sfx/sandalwood/sand_combo_resets.ogg", "sfx_type" },
  },
  gardener =
  {
    "level/sandalwood/texture/gardenerveza",
    "level/sandalwood/texture/shadow",
    "level/sandalwood/texture/basquet_front",
    "level/sandalwood/texture/basquet_back",
  },
  products =
  {
    "level/sandalwood/texture/fruit_a",
    "level/sandalwood/texture/fruit_b",
    "level/sandalwood/texture/leaf_a",
    "level/sandalwood/texture/leaf_b",
    "level/sandalwood/texture/flower_a",
    "level/sandalwood/texture/flower_b",
  },
  commands =
  {
    "level/sandalwood/texture/command_fruit_a",
    "level/sandalwood/texture/command_fruit_b",
    "level/sandalwood/texture/command_leaf_a",
    "level/sandalwood/texture/command_leaf_b",
    "level/sandalwood/texture/command_flower_a",
    "level/sandalwood/texture/command_flower_b",
    "level/sandalwood/texture/command_fruit_a_dark",
    "level/sandalwood/texture/command_fruit_b_dark",
    "level/sandalwood/texture/command_leaf_a_dark",
    "level/sandalwood/texture/command_leaf_b_dark",
    "level/sandalwood/texture/command_flower_a_dark",
    "level/sandalwood/texture/command_flower_b_dark",
  },
  background = { "level/sandalwood/texture/background" },
  -- The HUD: its dock and the clock's hand.
  hud = { "common/gui/minigame_dock", "common/gui/reloj" },
}
