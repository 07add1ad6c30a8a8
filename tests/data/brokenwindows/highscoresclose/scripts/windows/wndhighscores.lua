-- The high scores, whose Close (a button that closes its own window) fails.

ReadFile("scripts/test/failingcommand.lua")
ReadWithFailingCommand("scripts/windows/wndhighscores.lua", "QvrButton", "btnClose",
                       function() error("the high scores cannot be closed") end)
