-- The Lua half of the window system, run once in the GUI script state when
-- it is built: constants shared by window scripts, the description language
-- screens and dialogs are written in, modal dialogs that wait for their close
-- message, the message and command queues, pauses and splash screens.
--
-- Waiting functions (WaitForMessage and everything built on it) must run in
-- the GUI coroutine.

LUA_PATH = "?;../?;../../?"

kHAlignLeft = 0
kHAlignCenter = 1
kHAlignRight = 2
kVAlignTop = 0
kVAlignCenter = 4
kVAlignBottom = 8

kPush = 0
kToggle = 1
kRadio = 2

kAllLayers = -1

kCenter = 80000
kMax = 160000

kDefault = 128

kPushButtonAlignment = kHAlignCenter + kVAlignCenter
kRadioButtonAlignment = kHAlignLeft + kVAlignCenter
kToggleButtonAlignment = kHAlignCenter + kVAlignCenter

kGeneric = 0
kCloseWindow = kGeneric + 1
kDefaultAction = kCloseWindow + 1
kButtonPress = kDefaultAction + 1
kPressAnyKey = kButtonPress + 1
kQuitNow = kPressAnyKey + 1
kModalClosed = kQuitNow + 1
kTextEditChanged = kModalClosed + 1
kCommandOnly = kTextEditChanged + 1
kSliderValChanged = kCommandOnly + 1
kSliderMouseUp = kSliderValChanged + 1
kSliderPageUp = kSliderMouseUp + 1
kSliderPageDown = kSliderPageUp + 1
kUserMessageBase = 1000

kCmdLine = "cmdline"
kLevel = "level"
kSubLevel = "sublevel"
kPause = "pause"
kMute = "mute"
kBreakNow = "breaknow"
kScore = "score"
kGameMode = "gamemode"
kGameOver = "gameover"
kSystemMode = "systemmode"

gReturnValue = nil

kComputerId = "computerid"
kInstallKey = "installkey"
kGameName = "gamename"
kGameVersion = "version"
kEncryptionKey = "encryptionkey"
kHiscoreLocalOnly = "hiscorelocal"
kHiscoreAnonymous = "hiscoreanon"

idtable = {}
gParent = {}
gCurrentDefaultStyle = {}
gCurID = 100
gBeginGroup = 0
-- Names of modal windows whose close message arrived while nobody waited.
gClosedWindows = {}
gCommandQueue = {}
gMessageQueue = {}
gDialogTable = {}

function Color(r, g, b, a)
  if not a then
    return { r / 255, g / 255, b / 255, 1 }
  end
  return { r / 255, g / 255, b / 255, a / 255 }
end

function FColor(r, g, b, a)
  if not a then a = 1 end
  return { r, g, b, a }
end

function Push(window)
  table.insert(gParent, 1, window)
end

function Pop()
  table.remove(gParent, 1)
end

-- A window whose creation failed has no children: they would join the
-- wrong parent, and its finishing step would act on that parent.
function DoWindow(t)
  t.beginGroup = gBeginGroup
  gBeginGroup = 0
  if GenericCreate(t) then
    MakeDialog(t)
    PopWindow()
  end
end

function DoDialogCommand(index, f)
  f()
end

function MakeDialog(t)
  local style = gCurrentDefaultStyle
  if type(t.name) == "string" and t.name ~= "" then
    SetWindowName(t.name)
  end
  table.foreachi(t, DoDialogCommand)
  typename = t.typename
  gCurrentDefaultStyle = style
  if typename then
    PostCreate(t, typename)
  end
end

function Creating(typeName, t)
end

function SetBeginGroup()
  gBeginGroup = 1
end

function BeginGroup()
  return function() SetBeginGroup() end
end

-- A key set to false reads as absent. The chain is followed at most 100
-- steps, so a style that is its own ancestor cannot hang the caller.
function GetTag(t, key, ...)
  local inherited = arg[1]
  local steps = 0
  while t and steps < 100 do
    local value = t[key]
    if value then return value end
    if not inherited then
      t = gCurrentDefaultStyle
      inherited = true
    else
      t = t.parent
    end
    if type(t) ~= "table" then return nil end
    steps = steps + 1
  end
  return nil
end

function SetDefaultStyle(style)
  gCurrentDefaultStyle = style
end

function SetStyle(style)
  return function() SetDefaultStyle(style) end
end

function AppendStyle(style)
  return function()
    if style ~= gCurrentDefaultStyle then
      style.parent = gCurrentDefaultStyle
    end
    SetDefaultStyle(style)
  end
end

function SetFocus(name)
  RealSetFocus(name)
end

function SetDefault(x)
  return function() end
end

function DistributeX(n)
  divisor = n + 1
  d = {}
  for i = 1, n do
    d[i] = i / divisor * gDialogWidth
  end
  return d
end

function DistributeY(n)
  local result = {}
  for i = 1, n do
    result[i] = i / (n + 1) * gDialogHeight
  end
  return result
end

function WaitForCloseMessage(name)
  while true do
    if gClosedWindows[name] then
      gClosedWindows[name] = nil
      return
    end
    local m = WaitForMessage()
    if m then
      gLastMessage = m
      if m.type == kModalClosed then
        if m.name == name then return end
        gClosedWindows[m.name] = true
      end
    end
  end
end

local function Pack(...)
  return arg
end

-- As pcall, but the function may wait for messages: each wait it makes in
-- its own coroutine is passed on to the GUI coroutine and its answer back.
-- Where nothing can wait (outside the GUI coroutine) it is a plain pcall.
function CallProtected(f, ...)
  local args = arg
  if not _CanWait() then
    return pcall(f, unpack(args))
  end
  local co = coroutine.create(function() return f(unpack(args)) end)
  local results = Pack(coroutine.resume(co))
  while results[1] and coroutine.status(co) == "suspended" do
    table.remove(results, 1)
    results = Pack(coroutine.resume(co, coroutine.yield(unpack(results))))
  end
  return unpack(results)
end

-- The script an error names, or nil when it names none: a window script
-- the library read ("assets/scripts/....lua:12: ...") or one the engine ran
-- itself, as the screen flow ("scripts/....lua:12: ..."). A long chunk
-- name keeps only its end ("...ts/windows/....lua:12: ..."): the file index
-- has the whole name.
local function ScriptOfError(err)
  err = tostring(err)
  local _, _, file = string.find(err, "assets/(scripts/[^:]*%.lua):%d")
  if not file then _, _, file = string.find(err, "^(scripts/[^:]*%.lua):%d") end
  if not file then
    local _, _, tail = string.find(err, "^%.%.%.([^:]*%.lua):%d")
    if tail then file = _ScriptEndingIn(tail) end
  end
  return file
end

-- Every window script that fails, while it is read or later in a command
-- of its windows, is logged and handed to the game's
-- OnScreenScriptFailed(file, error, loading, failed), which tells the player
-- and leaves a way on. `file` is the script opened (nil for a command whose
-- script is unknown); `failed` the one that failed, which the player is told:
-- the script the error names (one that `file` reads, say), else `file`. A
-- failure of that handler itself is only logged.
local function ScreenScriptFailed(file, err, loading)
  err = tostring(err)
  local failed = ScriptOfError(err) or file
  if _ALERT then
    if loading then
      _ALERT("the window " .. tostring(file) .. " could not be opened: " .. err)
    elseif failed then
      _ALERT("a command of the window " .. failed .. " failed: " .. err)
    else
      _ALERT("a command failed: " .. err)
    end
  end
  if OnScreenScriptFailed then
    local ok, failure = CallProtected(OnScreenScriptFailed, file, err, loading, failed)
    if not ok and _ALERT then _ALERT("the broken window could not be handled: " .. tostring(failure)) end
  end
  return err
end

-- A command (a button's, or an engine call handed to the coroutine) runs
-- protected: one that fails is its window's failure, and the wait that ran
-- it goes on.
function RunCommand(command)
  local results = Pack(CallProtected(command))
  if results[1] then
    return results[2]
  end
  ScreenScriptFailed(ScriptOfError(results[2]), results[2], false)
end

-- Runs a window script (`run`, called without arguments) under a protected
-- call. One that fails part-way leaves its style as the default and the
-- windows it was building on the parent stack, where the next window would
-- be built: both go back to what they were. Answers the error, nil when all
-- went well.
local function BuildProtected(file, run)
  local style = gCurrentDefaultStyle
  local depth = _GetParentDepth()
  local ok, err = pcall(run)
  if ok then return nil end
  gCurrentDefaultStyle = style
  _CutParentStack(depth)
  return tostring(err)
end

-- Reads a window script into the level pushed for it. One that cannot run
-- would leave a half-built level that takes every input and that nobody
-- closes: the level goes again before the failure is told. Answers the
-- error, nil when all went well.
local function ReadIntoModal(file, id)
  local failure = BuildProtected(file, function() ReadFile(file) end)
  if failure then
    PopModal(id)
    ScreenScriptFailed(file, failure, true)
  end
  return failure
end

-- Reads a window script into the window on top of the parent stack, as the
-- game does for windows it places itself rather than in a level of their
-- own. One that fails is told; what it built before it failed stays. Answers
-- the error, nil when all went well.
function ReadWindowScript(file)
  local failure = BuildProtected(file, function() ReadFile(file) end)
  if failure then ScreenScriptFailed(file, failure, true) end
  return failure
end

-- Pushes a level for the window script and reads the script into it, as
-- DoModal does, without waiting for it to close: answers the level's id, or
-- nil and the error when the script cannot run (the level went again).
function OpenModal(file)
  local id = PushModal(file)
  local failure = ReadIntoModal(file, id)
  if failure then return nil, failure end
  DoFitToChildren()
  return id
end

-- gScreen names the window script that fills a level as a whole screen:
-- the last one swapped in (SwapToModal) or opened in a level of its own
-- (OpenScreen); nil from LeaveScreen (a swap is under way: the screen
-- going answers nothing) until the next one is in. Only these write it.

-- OpenModal for a whole screen.
function OpenScreen(file)
  local id, failure = OpenModal(file)
  if id then gScreen = file end
  return id, failure
end

function LeaveScreen()
  gScreen = nil
end

-- A window that cannot be opened answers nil and the error.
function DoModal(file)
  local id, failure = OpenModal(file)
  if failure then return nil, failure end
  WaitForCloseMessage(id)
  local result = gReturnValue
  gReturnValue = nil
  return result
end

function DoMainWindow(file)
  local id = PushModal(file)
  local depth = GetWindowDepth()
  local failure = ReadIntoModal(file, id)
  if failure then return nil, failure end
  DoFitToChildren()
  while true do
    local m = WaitForMessage()
    if m then gLastMessage = m end
    if GetWindowDepth() < depth then return end
  end
end

function ModalReturn(value)
  gReturnValue = value
end

function DisplaySplash(movie, image, duration)
  local id = PushModal("DisplaySplash")
  local options = {}
  local translate = GetTag(options, "translate") or false
  local allowInput = GetTag(options, "allowInput") or false
  inMovie = StartMovie(movie, translate, allowInput)
  local endTime = GetTimer() + (duration or 0)
  local disableAbort = GetTag(options, "disableAbort") or false

  if not inMovie then
    local overlay = GetTag(options, "splashoverlay") or Group({})
    if not image then
      PopModal(id)
      return
    end
    MakeDialog({ Bitmap({ name = "splashimage", image = image, autoscale = true, overlay }) })
    UpdateWindow()
    Pause(50)
    UpdateWindow()
    Pause(50)
  end

  if inMovie or ImageLoaded("splashimage") then
    while true do
      local m = WaitForMessage(1)
      if not inMovie and GetTimer() > endTime then break end
      if m then
        if m.type == kCloseWindow then break end
        if m.type == kModalClosed then
          if m.name == id then break end
          gClosedWindows[m.name] = true
        end
        if not disableAbort and m.type == kPressAnyKey then break end
      end
      if inMovie and not IsMoviePlaying() then break end
    end
  end

  if inMovie then StopMovie() end
  PopModal(id)
end

function FlushMessages()
  while HandleGetMessage(1) do
  end
  gCommandQueue = {}
  gMessageQueue = {}
end

-- Queued messages are taken newest first.
function WaitForMessage(timeout, skipQueue)
  if not skipQueue then
    local n = table.getn(gMessageQueue)
    if n > 0 then
      return table.remove(gMessageQueue, n)
    end
  end
  local m, command = HandleGetMessage(timeout)
  if command then
    gYieldResult = RunCommand(command)
  else
    local n = table.getn(gCommandQueue)
    if n > 0 then
      local queued = table.remove(gCommandQueue, n)
      gYieldResult = RunCommand(queued)
    end
  end
  return m
end

function Yield()
  return coroutine.yield()
end

function ReadFile(file)
  return dofile("assets/" .. file)
end

function CloseWindow(value)
  PostMessage(CreateCloseMessage())
  if value then ModalReturn(value) end
end

function CustomCreator(t)
end

function GetString(label, a, b, c, d, e)
  return _GetString(label, a or "", b or "", c or "", d or "", e or "")
end

function SetBitmap(name, image, scale)
  if scale == nil then scale = 1 end
  _SetBitmap(name, image, scale)
end

function PopModal(name)
  DoPopModal(name)
end

-- A script that does not compile leaves the level as it was; one that fails
-- while it runs keeps what it built, and the level takes its size as for a
-- whole screen (an emptied level has none: nothing in it would be seen,
-- and dialogs over it would not be centred). Either is told and answers
-- nil and the error; one that ran becomes gScreen.
function SwapToModal(file)
  local chunk, err = loadfile("assets/" .. file)
  if not chunk then return nil, ScreenScriptFailed(file, err, true) end
  ClearModalChildren()
  local failure = BuildProtected(file, chunk)
  DoFitToChildren()
  if failure then return nil, ScreenScriptFailed(file, failure, true) end
  gScreen = file
end

function DisplayDialog(args)
  local script = args[1]
  if not script or script == "" then
    DebugOut("DisplayDialog called with empty script; aborting")
    return
  end
  local id = PushModal(script)
  gDialogTable = args
  local failure = ReadIntoModal(script, id)
  if failure then return nil, failure end
  WaitForCloseMessage(id)
  local result = gReturnValue
  gReturnValue = nil
  return result
end

function SelectLayer(n)
  return function() DoSelectLayer(n) end
end

function Group(t)
  return function() MakeDialog(t) end
end

function FitToChildren()
  return function() DoFitToChildren() end
end

function Pause(ms, stopOnKey)
  if stopOnKey == nil then stopOnKey = false end
  local endTime = GetTimer() + ms
  while GetTimer() < endTime do
    local m = WaitForMessage(endTime - GetTimer(), true)
    if m then
      if stopOnKey and m.type == kPressAnyKey then return end
      table.insert(gMessageQueue, m)
    end
  end
end

function SetState(key, value)
  if type(value) == "boolean" then
    if value then value = 1 else value = 0 end
  end
  _SetState(tostring(key), tostring(value))
end

function RegisterHotkey(key, command)
  if key and command then
    _RegisterHotkey(key, command)
  end
end
