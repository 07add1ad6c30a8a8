-- The name request, whose OK fails.

ReadFile("scripts/test/failingcommand.lua")
ReadWithFailingCommand("scripts/windows/dialogs/requestname.lua", "QvrButton", "btnOK",
                       function() error("the name cannot be taken") end)
