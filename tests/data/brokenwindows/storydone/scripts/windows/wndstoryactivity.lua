-- The story pages, whose Done (a button that closes its own window) fails.

ReadFile("scripts/test/failingcommand.lua")
ReadWithFailingCommand("scripts/windows/wndstoryactivity.lua", "QvrButton", "btnFinish",
                       function() error("the story cannot be closed") end)
