-- The day's results, whose Continue (a button that closes its own window)
-- fails.

ReadFile("scripts/test/failingcommand.lua")
ReadWithFailingCommand("scripts/windows/wndlevelstats.lua", "QvrButton", "btnContinue",
                       function() error("the results cannot be left") end)
