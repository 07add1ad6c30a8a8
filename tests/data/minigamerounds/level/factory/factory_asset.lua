-- The dock, but not the clock's hand.
LoadAssetsFromScript { textures = { "common/gui/dock" } }
