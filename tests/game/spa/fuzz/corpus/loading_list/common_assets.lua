-- Assets every spa level shares, loaded before the level's own list.
LoadAssetsFromScript{
  gui = {
    "common/gui/panel",
  },
  sounds = {
    { "audio/sfx/sfx_bell.ogg", "sfx_type" },
    { "audio/sfx/sfx_pop.ogg", "" },
  },
}
