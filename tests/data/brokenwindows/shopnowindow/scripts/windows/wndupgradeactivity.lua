-- The upgrade shop's script running without a fault, but making no shop
-- window: no cash, no Done, no way out of the shop.

MakeDialog
{
  Window { name = "notTheShop", x = 0, y = 0, w = 10, h = 10 },
}
