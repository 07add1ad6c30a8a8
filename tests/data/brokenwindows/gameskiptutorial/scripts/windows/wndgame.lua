-- The game window, whose "Skip tutorial" fails.

ReadFile("scripts/test/failingcommand.lua")
ReadWithFailingCommand("scripts/windows/wndgame.lua", "QvrButton", "btnFinishTutorial",
                       function() error("the tutorial cannot be skipped") end)
