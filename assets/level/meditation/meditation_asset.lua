-- What the meditation game takes from its asset map.
LoadAssetsFromScript
{
  sounds =
  {
    { "audio/music/loop_10s.ogg", "music_type" },
    { "audio/music/music_custom.ogg", "music_type" },
    { "audio/sfx/meditation/med_veza_up.ogg", "sfx_type" },
    { "audio/sfx/meditation/med_veza_down.ogg", "sfx_type" },
    { "audio/sfx/meditation/med_idea_eat.ogg", "sfx_type" },
    { "audio/sfx/meditation/med_click.ogg", "sfx_type" },
    { "audio/sfx/meditation/med_pop.ogg", "sfx_type" },
    { "audio/sfx/core/core_target.ogg", "sfx_type" },
  },
  animations =
  {
    "level/meditation/texture/veza.xml",
    "level/meditation/texture/relaxing.xml",
    "level/meditation/texture/stressing.xml",
  },
  pictures =
  {
    "level/meditation/texture/shadow",
    "level/meditation/texture/relaxing_sun",
    "level/meditation/texture/relaxing_leaf",
    "level/meditation/texture/stressing_bolt",
    "level/meditation/texture/stressing_cloud",
    "level/meditation/texture/relaxedlevel",
    "level/meditation/texture/relaxedlevel_bar",
  },
  background = { "level/meditation/texture/background" },
  -- The HUD: its dock and the clock's hand.
  hud = { "common/gui/minigame_dock", "common/gui/reloj" },
}
