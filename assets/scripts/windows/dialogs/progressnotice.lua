-- Shown once over the main menu when the saved file was found damaged at
-- start: either the save before it was restored, or only part of it could
-- be read. The text is the one ProgressNotice() names; OK closes it.

ReadFile("scripts/styles/noticedialog.lua")
NoticeDialog { name = "progressnotice", label = "progress_heading", message = ProgressNotice() }
