-- Shown when the game could not leave full screen. It may run outside the
-- screen flow, so it only builds the dialog; its button closes it.

PushModal("togglewindowedfailed")
ReadFile("scripts/styles/noticedialog.lua")
NoticeDialog { name = "togglewindowedfailed", message = "togglewindowedfailed" }
DoFitToChildren()
