-- The screen flow: the main menu and its side screens until the player
-- quits; Play hands over to the level selector. The function returned here
-- runs as the GUI coroutine.

local kMenu = "scripts/windows/wndmainmenu.lua"
local kRequestName = "scripts/windows/dialogs/requestname.lua"
local kChangePlayer = "scripts/windows/wndchangeplayer.lua"

-- The next message for the menu. It waits without a timeout, so only a
-- message, a command or a close request (nil: its question came as a
-- command) ends the wait.
local function NextMessage()
  while true do
    local n = table.getn(gMessageQueue)
    if n > 0 then
      return table.remove(gMessageQueue, n)
    end
    -- A queued command (the menu's name request) runs before any wait.
    local message, command
    if table.getn(gCommandQueue) > 0 then
      command = table.remove(gCommandQueue, 1)
    else
      message, command = HandleGetMessage()
    end
    if command then
      gYieldResult = command()
      -- The game window's level closed for the way back to the menu.
      if gReopenMenu then return nil end
    end
    if message or not command then
      return message
    end
  end
end

-- The quit question. A close request reaches it as a command from the
-- game's event loop, so it is asked wherever the GUI coroutine waits: after a
-- launch that is inside the game window's dialog wait, never here. A
-- question that cannot be opened would keep the player in for good: the game
-- then quits as on Yes, once the players' store is written.
function AskToQuit()
  if gAskingToQuit then return end
  gAskingToQuit = true
  local answer, failure = DoModal("scripts/windows/wndquit.lua")
  gAskingToQuit = false
  if failure then
    SaveProfiles()
  end
  if answer == true or failure then
    PostMessage(CreateNamedMessage(kQuitNow, "quit"))
  end
end

-- The level selector's way back to the menu. Before the first launch the
-- selector stands in the menu's own level: the menu comes back in its
-- place. After a launch it stands in the game window's level, inside whose
-- wait the flow then is: that level closes, and the flow opens the menu
-- again once it is back in its own loop.
function BackToMainMenu()
  local close = CreateCloseMessage()
  if close.name == gMenuLevel then
    gBackOnMenu = true
    SwapToModalWithTransition("wndmainmenu.lua")
    return
  end
  gReopenMenu = true
  FadeOut()
  PostMessage(close)
end

-- The player change; it opens again after a deletion or a new player, and
-- asks for a name when the last player went.
local function ChangePlayer()
  while true do
    local answer = DoModal(kChangePlayer)
    if answer == "new" then
      DoModal(kRequestName)
    elseif answer ~= "reopen" then
      break
    end
    while UserCount() == 0 do
      DoModal(kRequestName)
    end
  end
  -- The menu greets whoever plays now.
  if ShowMenuWelcome then ShowMenuWelcome() end
end

-- The menu's own level. A menu whose script cannot run would leave a black
-- window that takes no input for good: the player is told, and the game
-- closes as on Quit. Answers whether the menu opened.
local function OpenMenu()
  local level, failure = OpenModal(kMenu)
  if failure then
    TellBrokenScreen(kMenu, "The game closes.")
    SaveProfiles()
    PostMessage(CreateNamedMessage(kQuitNow, "quit"))
    return false
  end
  gMenuLevel = level
  return true
end

return function()
  -- Start-up goes on to create the game's objects while the script waits.
  -- Their set-up may run scripts through this coroutine, so the wait ends
  -- only once the game object has published its functions, not after some
  -- time.
  while not CurrentActivityIsMinigame do
    Pause(1)
  end

  -- The current player's progress comes back with them (a fresh record
  -- while nobody plays).
  LoadUserData()

  -- The menu plays its own music and asks for a name while nobody plays.
  if not OpenMenu() then return end
  local onMenu = true
  while true do
    local message = NextMessage()
    if gBackOnMenu then
      gBackOnMenu = false
      onMenu = true
    end
    if gReopenMenu then
      gReopenMenu = false
      onMenu = true
      if not OpenMenu() then return end
    end
    if message and message.type == kButtonPress and onMenu then
      local name = message.name
      if name == "btnPlay" then
        -- A new player's first-time flag lasts until the first Play.
        if FirstTimePlayed() then
          MarkAsPlayed()
        end
        -- The level selector replaces the menu; every activity comes back
        -- to it.
        onMenu = false
        SwapToModalWithTransition("wndlevelselectorx.lua")
      elseif name == "btnChangePlayer" then
        ChangePlayer()
      elseif name == "btnOptions" then
        DoModal("scripts/windows/wndoptions.lua")
      elseif name == "btnHighScores" then
        DoModal("scripts/windows/wndhighscores.lua")
      elseif name == "btnCredits" then
        DoModal("scripts/windows/wndcredits.lua")
      elseif name == "btnInstructions" then
        DoModal("scripts/windows/wndinstructions.lua")
      elseif name == "btnQuit" then
        AskToQuit()
      end
    end
  end
end
