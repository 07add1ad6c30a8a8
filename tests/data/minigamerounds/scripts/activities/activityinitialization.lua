-- Rounds of 60 and 90 seconds on a dock of 232 x 88.
factory =
{
  hudDockImage = "common/gui/dock", duration = 60,
  sub1 = {},
  sub2 = { duration = 90 },
}
