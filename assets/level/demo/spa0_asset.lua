-- Assets of the demo spa's first sublevel, loaded after the level's list.
LoadAssetsFromScript{
  sounds = {
    { "audio/sfx/sfx_chime.ogg", "sfx_type" },
  },
}
