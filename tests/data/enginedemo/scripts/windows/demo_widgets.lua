-- Every engine widget on one screen: text windows (a string-table label, a
-- literal label and a link), push, toggle and radio buttons with sounds, a
-- hot key and a mask, two text edits, a slider, pictures with a mask and a
-- scale, and buttons that open a dialog, the cross-promotion panel and a
-- splash picture. DemoWidgets() in scripts/demo_widgets.lua opens it and
-- answers its messages; DoModal("scripts/windows/demo_widgets.lua") shows it
-- without them.

local ink = Color(34, 44, 64)
local base = { font = { "fonts/arial.mvec", 18, ink } }
local small = { font = { "fonts/arial.mvec", 15, Color(70, 80, 100) } }
local pushImages = { "widgets/push0", "widgets/push1", "widgets/push2" }

-- A push button with a centred label (SetLabel shows text as given, so
-- status texts carry no "#").
local function PushButton(t, label)
  t.graphics = pushImages
  t.mask = "widgets/pushmask"
  t.sound = "audio/sfx/sfx_pop.ogg"
  t.rolloversound = "audio/sfx/sfx_chime.ogg"
  table.insert(t, Text { name = "label", x = 0, y = 0, w = 160, h = 44, flags = 5, label = label,
                         font = { "fonts/arial_rounded.mvec", 18, Color(255, 255, 255) } })
  return Button(t)
end

function Status(text)
  SetLabel("status", text)
end

local pushLabel, pushKey = StripKeyFromLabel("#&Push me")
local presses = 0

MakeDialog {
  SetStyle(base),
  Bitmap { name = "backdrop", image = "widgets/backdrop", scale = 2 },
  Text { name = "heading", x = kCenter, y = 20, w = 760, h = 44, flags = 1, label = "demo_heading",
         font = { "fonts/arial_rounded.mvec", 32, ink } },
  Text { name = "literal", x = 40, y = 78, w = 700, h = 26, label = "#A literal label: demo_heading is not looked up here." },
  Text { name = "linktext", x = 40, y = 106, w = 700, h = 26,
         label = "#Click <u><font color=\"1c5fc8\"><a id='push'>this link</a></font></u> to press the push button." },

  PushButton({ name = "push", x = 40, y = 150, default = true,
               command = function()
                 presses = presses + 1
                 Status(GetString("demo_pressed", tostring(presses)))
               end }, TagHotKey(pushKey, pushLabel)),

  Button { name = "toggle", type = kToggle, x = 230, y = 150,
           graphics = { "widgets/toggle0", "widgets/toggle1", "widgets/toggle2", "widgets/toggle3" },
           rolloversound = "audio/sfx/sfx_chime.ogg" },
  Text { name = "togglelabel", x = 284, y = 160, w = 120, h = 26, label = "#Bubbles" },

  Group {
    AppendStyle(small),
    BeginGroup(),
    Button { name = "lavender", type = kRadio, x = 40, y = 220, on = true,
             graphics = { "widgets/radio0", "widgets/radio1", "widgets/radio2", "widgets/radio3" } },
    Text { x = 80, y = 224, w = 200, h = 24, label = "#Lavender" },
    Button { name = "mint", type = kRadio, x = 40, y = 258,
             graphics = { "widgets/radio0", "widgets/radio1", "widgets/radio2", "widgets/radio3" } },
    Text { x = 80, y = 262, w = 200, h = 24, label = "#Mint" },
    Button { name = "rose", type = kRadio, x = 40, y = 296,
             graphics = { "widgets/radio0", "widgets/radio1", "widgets/radio2", "widgets/radio3" } },
    Text { x = 80, y = 300, w = 200, h = 24, label = "#Rose" },
  },

  Text { x = 420, y = 124, w = 320, h = 24, label = "#Your name" },
  Bitmap { image = "widgets/field", x = 420, y = 150 },
  TextEdit { name = "entry", x = 430, y = 154, w = 300, h = 28, length = 24, utf8 = true, ignore = "<>",
             font = { "fonts/arial.mvec", 20, Color(20, 20, 30) } },
  Text { x = 420, y = 194, w = 320, h = 24, label = "#Password" },
  Bitmap { image = "widgets/field", x = 420, y = 220 },
  TextEdit { name = "secret", x = 430, y = 224, w = 300, h = 28, length = 12, password = true,
             font = { "fonts/arial.mvec", 20, Color(20, 20, 30) } },
  Text { name = "echo", x = 420, y = 262, w = 320, h = 26, label = "" },

  Text { x = 420, y = 300, w = 320, h = 24, label = "#Water temperature" },
  Slider { name = "warmth", x = 420, y = 330, w = 320, h = 24, hslider = true, value = 0.25,
           railtop = "widgets/rail_top", railmid = "widgets/rail_mid", railbot = "widgets/rail_bot",
           sliderimage = "widgets/thumb", sliderrollimage = "widgets/thumb_over" },

  Bitmap { name = "photo", x = 780, y = 150, image = "widgets/picture.jpg", mask = "widgets/picture_mask.png",
           alpha = true },
  Text { x = 780, y = 296, w = 200, h = 24, flags = 1, label = "#Masked picture" },

  PushButton({ name = "dialog", x = 40, y = 620,
               command = function()
                 local answer = DoModal("scripts/windows/demo_dialog.lua")
                 Status("The dialog answered " .. tostring(answer) .. ".")
               end }, "#Dialog"),
  PushButton({ name = "moregames", x = 220, y = 620,
               command = function() DoModal("scripts/windows/xsell.lua") end }, "#More games"),
  PushButton({ name = "splash", x = 400, y = 620,
               command = function() DisplaySplash(nil, "widgets/splash", 1500) end }, "#Splash"),
  PushButton({ name = "quit", x = 824, y = 620, close = true, cancel = true }, "#Close"),

  Text { name = "status", x = 40, y = 690, w = 940, h = 30, label = "#Ready." },
}

RegisterHotkey(pushKey, "push")
