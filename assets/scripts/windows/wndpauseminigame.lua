-- The pause window of a minigame (and of the spa level while its tutorial or
-- its upgrade shop runs): the same choices as the spa level's.

ReadFile("scripts/windows/wndpause.lua")
