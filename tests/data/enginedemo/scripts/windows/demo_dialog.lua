-- A small dialog: Enter presses OK, Escape presses Cancel; both close it and
-- answer their name.
MakeDialog {
  Window { x = kCenter, y = kCenter, w = 420, h = 315,
    Bitmap { image = "widgets/xsell_panel", scale = 0.75, alpha = true },
    Text { x = 30, y = 40, w = 360, h = 80, flags = 1, label = "#Book a massage for this afternoon?",
           font = { "fonts/arial.mvec", 22, Color(34, 44, 64) } },
    Button { name = "ok", x = 40, y = 220, default = true, close = true,
             graphics = { "widgets/push0", "widgets/push1", "widgets/push2" },
             Text { name = "label", x = 0, y = 0, w = 160, h = 44, flags = 5, label = "#OK",
                    font = { "fonts/arial_rounded.mvec", 18, Color(255, 255, 255) } } },
    Button { name = "cancel", x = 220, y = 220, cancel = true, close = true,
             graphics = { "widgets/push0", "widgets/push1", "widgets/push2" },
             Text { name = "label", x = 0, y = 0, w = 160, h = 44, flags = 5, label = "#Cancel",
                    font = { "fonts/arial_rounded.mvec", 18, Color(255, 255, 255) } } },
  },
}
