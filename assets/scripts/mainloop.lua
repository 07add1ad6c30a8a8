-- The screen flow: the main menu and its side screens until the player
-- quits; Play hands over to the level selector. The function returned here
-- runs as the GUI coroutine.

local kMenu = "scripts/windows/wndmainmenu.lua"
local kRequestName = "scripts/windows/dialogs/requestname.lua"
local kChangePlayer = "scripts/windows/wndchangeplayer.lua"
local kQuitQuestion = "scripts/windows/wndquit.lua"
local kQuestion = "scripts/windows/dialogs/question.lua"
local kGameWindow = "scripts/windows/wndgame.lua"
local kShop = "scripts/windows/wndupgradeactivity.lua"

-- The menu is what the player sees: it stands in its level, and no swap
-- has taken it away (gScreen is the GUI library's screen in place).
local function OnMenu()
  return gScreen == kMenu
end

-- Quits as the Quit button's Yes does. Everything kept is stored as it
-- changes; `save` writes the store once more, where nobody could confirm.
local function Quit(save)
  if save then SaveProfiles() end
  PostMessage(CreateNamedMessage(kQuitNow, "quit"))
end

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
      gYieldResult = RunCommand(command)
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
-- launch that is inside the game window's dialog wait, never here. It says
-- what quitting loses where it is asked (the running activity's words).
-- Yes quits. A question that cannot be asked, or whose answer fails, is a
-- broken screen, and quits as one (OnScreenScriptFailed). The flag goes with
-- the question, however it ended.
function AskToQuit()
  if gAskingToQuit then return end
  gAskingToQuit = true
  local ok, answer = CallProtected(DoModal, kQuitQuestion)
  gAskingToQuit = false
  if ok and answer == true then Quit() end
end

-- The level selector's way back to the menu. Before the first launch the
-- selector stands in the menu's own level: the menu comes back in its
-- place. After a launch it stands in the game window's level, inside whose
-- wait the flow then is: that level closes (with whatever stands over it),
-- and the flow opens the menu again once it is back in its own loop. A game
-- window that could not be opened left no level to close.
function BackToMainMenu()
  if CreateCloseMessage().name == gMenuLevel then
    SwapToModalWithTransition("wndmainmenu.lua")
    return
  end
  gReopenMenu = true
  FadeOut()
  PostMessage(CreateNamedMessage(kCloseWindow, kGameWindow))
end

-- ---- screens whose script fails

-- The level of the screen the player is on: the game window's (which the
-- level selector takes over after a launch), else the menu's. The windows
-- opened over it close; false when neither level is open.
local function CloseWindowsOverScreen()
  return CloseLevelsAbove(kGameWindow) or CloseLevelsAbove(kMenu)
end

-- Back to the menu: it stays where it stands, and comes back where
-- another screen took its place. A day or round still running behind (its
-- game screen failed) ends as leaving it does: nothing runs behind the menu.
local function BackToMenu()
  CloseWindowsOverScreen()
  EndActivities()
  if not OnMenu() then BackToMainMenu() end
end

-- Back to the map, through the game object as the pause's way is; without
-- a game window there is no map to go to, and the menu is the way on.
local function BackToMap()
  if CloseLevelsAbove(kGameWindow) then
    ReturnToLevelSelector()
  else
    BackToMenu()
  end
end

-- A pause that cannot open is told, and its way back to the map asked in
-- its place, once at a time: a second pause asked for meanwhile (Escape,
-- the Menu button, the game losing the foreground) adds no box and no
-- question. The flag goes with them, whatever the box or the question do.
local function AskTheWayBackToTheMap(file)
  if gAskingToLeave then return end
  gAskingToLeave = true
  local ok, leave = CallProtected(function()
    TellBrokenScreen(file, "The game goes on; you are asked whether to go back to the map.")
    gQuestionText = GetString(GetLeaveQuestion())
    return DoModal(kQuestion) == true
  end)
  gAskingToLeave = false
  if ok and leave then ReturnToLevelSelector() end
end

-- What the player is told and what the game does, by the broken screen.
local function Way(words, go)
  return function(file)
    TellBrokenScreen(file, words)
    go()
  end
end
local kQuitting = Way("The game closes.", function() Quit(true) end)
local kToTheMap = Way("The game goes back to the map.", BackToMap)
local kToTheMenu = Way("The game goes back to the main menu.", BackToMenu)
local kWithoutShop = Way("The day begins without the shop; everything bought before is kept.", function() end)

-- Every screen script that fails, while it is read or later in a handler,
-- comes here (the GUI library and the game hand it over): the player is told
-- which script failed (`failed`: the one opened as `file`, or a script it
-- reads), and the game takes the nearest way on that works for the screen
-- opened. The quit question always quits; a menu that cannot be opened
-- closes the game; a pause that cannot open asks its way back to the map
-- and the day goes on; a shop window that cannot open leaves the day without
-- its shop (the shop ends itself). Any other failure goes back to the map
-- while an activity runs (where the game window is), else to the menu; a map
-- that cannot be opened brings its own failure back to the menu, and a menu
-- that cannot come back closes the game.
function OnScreenScriptFailed(file, err, loading, failed)
  gScreenFailures = (gScreenFailures or 0) + 1
  local way = kToTheMenu
  if file == kQuitQuestion then
    way = kQuitting
  elseif loading and file == kMenu then
    way = kQuitting
  elseif loading and IsPauseWindow(file) then
    way = AskTheWayBackToTheMap
  elseif loading and file == kShop then
    way = kWithoutShop
  elseif IsActivityRunning() and file ~= kGameWindow then
    way = kToTheMap
  end
  way(failed or file or "of this screen")
end

-- ---- the menu

-- The player change; it opens again after a deletion or a new player, and
-- asks for a name when the last player went. A screen of it that fails took
-- its way on (the menu): it does not open again, though a name is still
-- asked for while nobody plays.
local function ChangePlayer()
  local failures = gScreenFailures
  while true do
    local answer = DoModal(kChangePlayer)
    -- The menu behind the next dialog greets whoever plays now: nobody,
    -- once the last player went, while the name is asked for.
    if ShowMenuWelcome then ShowMenuWelcome() end
    if answer == "new" then
      DoModal(kRequestName)
    elseif answer ~= "reopen" then
      break
    end
    while UserCount() == 0 do
      DoModal(kRequestName)
    end
    if gScreenFailures ~= failures then break end
  end
  -- The menu greets whoever plays now.
  if ShowMenuWelcome then ShowMenuWelcome() end
end

-- The menu's own level. A menu whose script cannot run would leave a black
-- window that takes no input for good: the player is told, and the game
-- closes as on Quit. Answers whether the menu opened.
local function OpenMenu()
  local level, failure = OpenScreen(kMenu)
  if failure then
    return false
  end
  gMenuLevel = level
  return true
end

-- A press on one of the menu's buttons.
local function OnMenuButton(name)
  if name == "btnPlay" then
    -- A new player's first-time flag lasts until the first Play.
    if FirstTimePlayed() then
      MarkAsPlayed()
    end
    -- The level selector replaces the menu; every activity comes back to
    -- it. The menu's buttons rest while it goes: a selector that cannot be
    -- swapped in brings the menu back.
    LeaveScreen()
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
  while true do
    local message = NextMessage()
    if gReopenMenu then
      gReopenMenu = false
      if not OpenMenu() then return end
    end
    if message and message.type == kButtonPress and OnMenu() then
      local name = message.name
      -- A handler that fails is told as its screen's failure; the menu
      -- goes on.
      RunCommand(function() OnMenuButton(name) end)
    end
  end
end
