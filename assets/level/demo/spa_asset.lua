-- Assets of the demo spa level, loaded before it starts.
LoadAssetsFromScript{
  scenery = {
    "level/demo/background",
    "level/demo/floor",
    "level/demo/wall",
  },
  decorations = {
    "level/demo/decorations/fountain.xml",
    "level/demo/decorations/plant",
  },
  props = {
    "common/stations/treatmentbin/bin.xml",
    "common/decorations/plant",
  },
  sounds = {
    { "audio/sfx/core/core_time_up.ogg", "sfx_type" },
    { "audio/sfx/ui/ui_fail_screen.ogg", "sfx_type" },
    { "audio/sfx/ui/ui_success_screen.ogg", "sfx_type" },
  },
}
