-- What the demo minigame takes from its asset map: its music.
LoadAssetsFromScript
{
  sounds =
  {
    { "audio/music/loop_10s.ogg", "music_type" },
  },
}
