-- The demo widget screen with its messages answered: the name typed is
-- echoed, slider moves and toggles are reported in the status line.
--
--   dofile("assets/scripts/demo_widgets.lua") DemoWidgets()
--
-- from a running screen script, or run this file as the GUI script's body,
-- with this folder (tests/data/enginedemo) laid over the assets.

local toggles = { toggle = true, lavender = true, mint = true, rose = true }

function DemoWidgets()
  local id = PushModal("scripts/windows/demo_widgets.lua")
  ReadFile("scripts/windows/demo_widgets.lua")
  while true do
    local m = WaitForMessage()
    if m then
      gLastMessage = m
      if m.type == kModalClosed then
        if m.name == id then break end
        gClosedWindows[m.name] = true
      elseif m.type == kTextEditChanged and m.name == "entry" then
        SetLabel("echo", "Hello, " .. GetLabel("entry") .. "!")
      elseif m.type == kSliderValChanged then
        Status("Slider moved.")
      elseif m.type == kSliderPageUp or m.type == kSliderPageDown then
        Status("Slider paged.")
      elseif m.type == kButtonPress and toggles[m.name] then
        if GetButtonToggleState(m.name) then
          Status(m.name .. " is on.")
        else
          Status(m.name .. " is off.")
        end
      end
    end
  end
  local result = gReturnValue
  gReturnValue = nil
  return result
end

return function() DemoWidgets() end
