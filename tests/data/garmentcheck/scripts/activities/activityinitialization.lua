-- A default garment, one garment twice and one beyond the list.
demo =
{
  duration = 90,
  sub1 = { garmentToUnlock = 0 },
  sub2 = { garmentToUnlock = 1 },
  sub3 = { garmentToUnlock = 1 },
  sub4 = { garmentToUnlock = 9 },
  sub5 = { },
}
other = { sub1 = { garmentToUnlock = -1 }, sub2 = { garmentToUnlock = 3 } }
