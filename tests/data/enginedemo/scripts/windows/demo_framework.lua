-- The framework's widgets: buttons with tints, a hit mask, animations,
-- sounds, a particle effect and a disabled state; plain, recoloured and
-- animated bitmaps; a text that types itself; and a name field whose OK
-- button appears with its first character.

ReadFile("scripts/styles/demo_animations.lua")

local kInk = FColor(0.11, 0.30, 0.33, 1)
local kFaces =
{
  "common/gui/qvr_button_up", "common/gui/qvr_button_over", "common/gui/qvr_button_down",
  "common/gui/qvr_button_disabled",
}
local kLabelFont = { "fonts/arial_rounded.mvec", 24, FColor(1, 1, 1, 1) }

-- The button grows a little under the pointer and shrinks back after it.
local kGrow =
{
  transformationPoint = { x = 0.5, y = 0.5 },
  keyframes =
  {
    { index = 0, scaleX = 1, scaleY = 1,
      tweens = { { type = "FunctionEase", functionName = "Back", easingMethod = "easeOut" } } },
    { index = 6, scaleX = 1.08, scaleY = 1.08 },
  },
}
local kShrink =
{
  transformationPoint = { x = 0.5, y = 0.5 },
  keyframes =
  {
    { index = 0, scaleX = 1.08, scaleY = 1.08,
      tweens = { { type = "FunctionEase", functionName = "Quadratic", easingMethod = "easeOut" } } },
    { index = 6, scaleX = 1, scaleY = 1 },
  },
}

-- SetLabel shows text as given.
local function Status(label, arg)
  SetLabel("status", GetString(label, arg))
end

local function DemoButton(t)
  t.graphics = t.graphics or kFaces
  t.font = kLabelFont
  t.rolloveranimation = t.rolloveranimation or kGrow
  t.rolloutanimation = t.rolloutanimation or kShrink
  t.sound = t.sound or "audio/sfx/sfx_pop.ogg"
  t.rolloversound = t.rolloversound or "audio/sfx/sfx_typing_02.ogg"
  return QvrButton(t)
end

MakeDialog
{
  Window
  {
    name = "framework", x = kCenter, y = kCenter, w = 960, h = 600,
    Bitmap { name = "panel", x = 0, y = 0, image = "common/gui/panel", scale = 2 },

    QvrText
    {
      name = "heading", x = kCenter, y = 24, label = "framework_heading",
      font = { "fonts/arial_rounded.mvec", 34, kInk }, enteranimation = FadeIn,
    },

    -- Buttons.
    DemoButton
    {
      name = "btnTinted", x = 40, y = 90, label = "framework_tinted",
      upColor = { 1, 1, 1, 1 }, overColor = { 1, 0.8, 0.55, 1 }, downColor = { 0.75, 0.75, 1, 1 },
      command = function() Status("framework_status_tinted") end,
    },
    DemoButton
    {
      name = "btnMasked", x = 270, y = 90, label = "framework_masked", mask = "widgets/qvr_button_mask",
      enteranimation = Bounce, delay = 15,
      command = function() Status("framework_status_masked") end,
    },
    DemoButton
    {
      -- No enter animation: the effect is placed where the button stands.
      name = "btnSparkle", x = 500, y = 90, label = "framework_sparkle",
      command = function() Status("framework_status_sparkle") end,
    },
    DemoButton
    {
      name = "btnDisabled", x = 730, y = 90, label = "framework_disabled", enabled = false,
      disabledsound = "audio/sfx/sfx_typing_04.ogg",
      -- The disabled state: a grey copy of the up picture.
      graphics =
      {
        kFaces[1], kFaces[2], kFaces[3],
        { texture = kFaces[1], colormatrix = { saturation = 0, brightness = 0.25 } },
      },
    },

    -- Bitmaps: plain, recoloured (the cached picture stays as it is),
    -- animated.
    QvrBitmap { name = "bmpPlain", x = 40, y = 170, image = "widgets/picture", enteranimation = FadeIn, delay = 10 },
    QvrBitmap
    {
      name = "bmpHue", x = 270, y = 170, image = "widgets/picture",
      imageData = { colormatrix = { hue = 150 } }, loopanimation = Pulse,
    },
    QvrBitmap
    {
      name = "bmpGrey", x = 500, y = 170, image = "widgets/picture",
      imageData = { colormatrix = { saturation = 0, contrast = 0.3 } }, enteranimation = PopIn, delay = 25,
    },
    QvrBitmap { name = "bmpWalk", x = 790, y = 176, image = "anims/walk.xml", scale = 2, enteranimation = BezierSlide },

    -- A text that types itself.
    QvrText
    {
      name = "txtTyping", x = 40, y = 330, w = 880, label = "framework_typing",
      font = { "fonts/arial.mvec", 24, kInk },
      typewriter = true, typewriteEvery = 2, typewriteDelay = 30,
      typewriteSound = "audio/sfx/sfx_typing_01.ogg?group=1000",
    },

    -- The name field; its OK button shows once something is typed.
    Bitmap { image = "widgets/field", x = 40, y = 430 },
    TextEdit
    {
      name = "entry", x = 50, y = 434, w = 300, h = 28, length = 15, utf8 = true, ignore = "<>",
      label = GetString("framework_name_hint"), clearinitial = true, enablewindow = "btnNameOK",
      font = { "fonts/arial.mvec", 20, FColor(0.08, 0.08, 0.12, 1) },
    },
    DemoButton
    {
      name = "btnNameOK", x = 380, y = 420, label = "dialog_ok", enableVisibility = false,
      command = function() Status("framework_hello", GetLabel("entry")) end,
    },

    Text
    {
      name = "status", x = 40, y = 480, w = 880, h = 30, label = "framework_hint",
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial.mvec", 20, kInk },
    },
    DemoButton { name = "btnClose", x = 730, y = 524, label = "dialog_close", close = true },
  },
}

SetButtonParticleSystem("btnSparkle", "fx/button_sparkle.lua")
