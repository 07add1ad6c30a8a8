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
}
