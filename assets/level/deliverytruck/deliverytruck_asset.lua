-- What the delivery truck takes from its asset map.
LoadAssetsFromScript
{
  sounds =
  {
    { "audio/music/loop_10s.ogg", "music_type" },
    { "audio/music/music_custom.ogg", "music_type" },
    { "audio/sfx/deliverytruck/truck.ogg", "sfx_type" },
    { "audio/sfx/deliverytruck/truck_crashed.ogg", "sfx_type" },
    { "audio/sfx/deliverytruck/truck_picked_tea.ogg", "sfx_type" },
    { "audio/sfx/deliverytruck/truck_picked_tea_special.ogg", "sfx_type" },
  },
  city =
  {
    "level/deliverytruck/textures/block",
    "level/deliverytruck/textures/block2",
    "level/deliverytruck/textures/block3",
    "level/deliverytruck/textures/block4",
    "level/deliverytruck/textures/block5",
    "level/deliverytruck/textures/block6",
    "level/deliverytruck/textures/block7",
    "level/deliverytruck/textures/blockCollider",
    "level/deliverytruck/textures/begin",
    "level/deliverytruck/textures/end",
  },
  arrows =
  {
    "level/deliverytruck/textures/arrow",
    "level/deliverytruck/textures/arrow1",
    "level/deliverytruck/textures/arrow2",
    "level/deliverytruck/textures/arrow3",
    "level/deliverytruck/textures/arrow4",
    "level/deliverytruck/textures/stop",
    "level/deliverytruck/textures/backpanel",
  },
  items =
  {
    "level/deliverytruck/textures/teapack",
    "level/deliverytruck/textures/teapack1",
    "level/deliverytruck/textures/obstacle",
    "level/deliverytruck/textures/obstacle1",
  },
  truck =
  {
    "level/deliverytruck/textures/truck_01",
    "level/deliverytruck/textures/truck_02",
    "level/deliverytruck/textures/truck_03",
    "level/deliverytruck/textures/truck_04",
  },
  background = { "level/deliverytruck/textures/background" },
  -- The HUD: its dock and the clock's hand.
  hud = { "common/gui/minigame_dock", "common/gui/reloj" },
}
