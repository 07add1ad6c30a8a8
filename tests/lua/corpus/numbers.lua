-- Numbers: arithmetic, formatting, conversion, math functions, integer-valued floats.
local N = tonumber(arg and arg[1]) or 1

for round = 1, N do
  print(1 + 2, 7 - 10, 6 * 7, 7 / 2, -7 / 2, 2 * -3)
  print(1e3, 1.5e-3, 123456789, 1234567890123, 0.1, 1 / 3, 100 / 3, -0.5)
  print(math.floor(-3.5), math.ceil(-3.5), math.abs(-4), math.max(3, 9, 1), math.min(3, 9, 1))
  print(math.mod(17, 5), math.mod(-17, 5), math.sqrt(16), math.floor(math.sqrt(2) * 1000))
  print(math.floor(math.sin(1) * 1e6), math.floor(math.cos(1) * 1e6), math.floor(math.exp(1) * 1e6))
  print(math.floor(math.log(100) * 1e6), math.log10(1000), math.floor(math.pi * 1e6), math.pow(2, 10))
  print(string.format("%d %i %5d %-5d| %05d %+d", 42, -7, 3, 3, 42, 5))
  print(string.format("%.3f %10.2f %-10.1f| %e %.2E", 3.14159, 2.5, 1.25, 12345.6789, 0.00012))
  print(string.format("%g %g %g %g", 1e20, 1e-10, 123.456, 100))
  print(string.format("%x %X %o %c%c", 255, 3054, 8, 72, 105))
  print(tonumber("42"), tonumber("  7  "), tonumber("3.5e2"), tonumber("x"), tonumber("10", 2), tonumber("ff", 16))
  print(tonumber("777", 8), tonumber("zz", 36), tostring(12) .. "", 10 == 10.0, "10" == 10)
  print(5 > 3, 5 >= 5, 2 < 1, "a" .. 1 + 2, 2 .. "")
  local sum, prod = 0, 1
  for i = 1, 20 do sum = sum + i * i; prod = prod * 1.5 end
  print(sum, string.format("%.4f", prod))
  local acc = 0
  for i = 1, 100000 do acc = acc + math.mod(i * 7, 13) - 6 end
  print(acc)
  local fl = 0
  for i = 1, 1000 do fl = fl + 0.1 end
  print(string.format("%.6f", fl), math.floor(fl + 0.5))
end
