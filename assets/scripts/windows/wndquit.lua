-- The quit confirmation: answers true through DoModal when the player quits.
-- During a day, the shop, a minigame round or the dress-up it says what
-- quitting loses there, in the words of the pause's way back to the map.
-- The click on Quit that asked does not answer it.

local kFaces = { "common/gui/button_normal", "common/gui/button_pressed", "common/gui/button_over" }

local function Label(label)
  return Text
  {
    name = "label", x = 0, y = 0, w = 220, h = 52, label = label, flags = kHAlignCenter + kVAlignCenter,
    font = { "fonts/arial_rounded.mvec", 24, FColor(1, 1, 1, 1) },
  }
end

local question = GetQuitQuestion and GetQuitQuestion() or "quit_question"

SetPressGuard(kPressGuardTime)

MakeDialog
{
  Bitmap { name = "shade", x = 0, y = 0, image = "common/gui/shade", alpha = true },
  -- While a window of this name exists, closing the game window comes to
  -- the screen flow: closing again while this asks is left to it.
  Window { name = "quitwindow", x = 0, y = 0, w = 0, h = 0 },
  Bitmap
  {
    name = "quitquestion", x = kCenter, y = kCenter, image = "common/gui/panel",
    Text
    {
      name = "question", x = kCenter, y = 24, w = 420, h = 164, label = question,
      flags = kHAlignCenter + kVAlignCenter, font = { "fonts/arial_rounded.mvec", 28, FColor(0.11, 0.30, 0.33, 1) },
    },
    Button
    {
      name = "btnYes", x = 18, y = 200, graphics = kFaces, default = true,
      command = function() CloseWindow(true) end,
      Label("quit_yes"),
    },
    Button
    {
      name = "btnNo", x = 238, y = 200, graphics = kFaces, close = true, cancel = true,
      Label("quit_no"),
    },
  },
}
