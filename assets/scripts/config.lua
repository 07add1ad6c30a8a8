-- Display settings read at start-up. The window has the picture's size; the
-- setting "fullscreen" (e.g. ./run.sh options=fullscreen=1) starts full screen.
width = 1024
height = 768
fullscreen = IsEnabled ~= nil and IsEnabled("fullscreen") or false
cursor = true
