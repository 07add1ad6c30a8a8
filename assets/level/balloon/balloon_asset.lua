-- What the balloon flight takes from its asset map.
LoadAssetsFromScript
{
  sounds =
  {
    { "audio/music/loop_10s.ogg", "music_type" },
    { "audio/music/music_custom.ogg", "music_type" },
    { "audio/sfx/balloon/balloon_crashed.ogg", "sfx_type" },
    { "audio/sfx/balloon/balloon_ingredient_picked.ogg", "sfx_type" },
  },
  flyers =
  {
    "level/balloon/textures/balloon",
    "level/balloon/textures/bird",
    "level/balloon/textures/item1",
    "level/balloon/textures/item2",
    "level/balloon/textures/item3",
  },
  terrain =
  {
    "level/balloon/textures/tiletop0",
    "level/balloon/textures/tiletop1",
    "level/balloon/textures/tiletop2",
    "level/balloon/textures/tiletop3",
    "level/balloon/textures/tiletop4",
    "level/balloon/textures/tilebottom0",
    "level/balloon/textures/tilebottom1",
    "level/balloon/textures/tilebottom2",
    "level/balloon/textures/tilebottom3",
    "level/balloon/textures/tilebottom4",
  },
  background = { "level/balloon/textures/background" },
  -- The HUD: its dock and the clock's hand.
  hud = { "common/gui/minigame_dock", "common/gui/reloj" },
}
