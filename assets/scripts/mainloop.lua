-- The screen flow: the title screen, then the level selector, until the
-- player quits. The function returned here runs as the GUI coroutine.

local kTitle = "scripts/windows/wndtitle.lua"

-- The next message for the title screen; nil when the player closed the game
-- window. It waits without a timeout, so only a message, a command or a
-- close request ends the wait.
local function NextMessage()
  while true do
    local n = table.getn(gMessageQueue)
    if n > 0 then
      return table.remove(gMessageQueue, n)
    end
    local message, command = HandleGetMessage()
    if not command and table.getn(gCommandQueue) > 0 then
      command = table.remove(gCommandQueue, table.getn(gCommandQueue))
    end
    if command then
      gYieldResult = command()
    end
    if message or not command then
      return message
    end
  end
end

local function ConfirmQuit()
  return DoModal("scripts/windows/wndquit.lua") == true
end

return function()
  -- Start-up goes on to create the game's objects, the music among them,
  -- while the script waits. Their set-up may run scripts through this
  -- coroutine, so the wait ends only once the game object has published its
  -- functions, not after some time.
  while not CurrentActivityIsMinigame do
    Pause(1)
  end
  SetSound("audio/music/loop_10s.ogg")

  PushModal(kTitle)
  ReadFile(kTitle)
  DoFitToChildren()
  local quit = false
  local onTitle = true
  while not quit do
    local message = NextMessage()
    if message == nil then
      quit = ConfirmQuit()
    elseif message.type == kButtonPress then
      if message.name == "btnPlay" and onTitle then
        -- The level selector replaces the title; every activity comes back
        -- to it. Its own play button is answered by the selector itself.
        onTitle = false
        SwapToModalWithTransition("wndlevelselectorx.lua")
      elseif message.name == "btnPlayers" then
        DoModal("scripts/windows/demo_players.lua")
      elseif message.name == "btnFramework" then
        DoModal("scripts/windows/demo_framework.lua")
      elseif message.name == "btnAbout" then
        DoModal("scripts/windows/wndabout.lua")
      elseif message.name == "btnQuit" then
        quit = ConfirmQuit()
      end
    end
  end
  PostMessage(CreateNamedMessage(kQuitNow, "quit"))
end
