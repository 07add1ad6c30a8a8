-- String building, format, find, gsub, sub, byte/char, rep, upper/lower.
local N = tonumber(arg and arg[1]) or 1

for round = 1, N do
  local parts = {}
  for i = 1, 5000 do parts[i] = string.format("%04d:%s", i, string.rep("x", math.mod(i, 5))) end
  local joined = table.concat(parts, ";")
  print("joined", string.len(joined), string.sub(joined, 1, 30))

  local s = ""
  for i = 1, 300 do s = s .. i .. "," end
  print("concat", string.len(s), string.sub(s, -10))

  local text = "The quick brown fox jumps over the lazy dog"
  local words = {}
  for w in string.gfind(text, "%a+") do table.insert(words, string.lower(w)) end
  print("words", table.getn(words), table.concat(words, "|"))
  print("gsub", string.gsub(text, "o", "0"))
  print("gsub2", string.gsub(text, "(%w+) (%w+)", "%2 %1"))
  print("gsubf", string.gsub("a1b22c333", "%d+", function(d) return "<" .. string.len(d) .. ">" end))
  print("find", string.find(text, "fox"), string.find(text, "(%a+) dog"))
  print("find plain", string.find("a.b.c", ".", 1, true), string.find("abc", "x"))
  print("upper", string.upper("mixed Case 123"), string.lower("MiXeD"))
  print("byte", string.byte("ABC", 2), string.char(76, 117, 97))
  print("format", string.format("%5.2f|%-5s|%5d|%x|%X|%o|%e|%g", 3.14159, "ab", 42, 255, 255, 8, 12345.678, 0.0001))
  print("format2", string.format("%q", "line\nquote\" back\\"), string.format("%%"))
  print("format3", string.format("[%10s][%-10s][%.3s]", "right", "left", "truncate"))
  print("numbers", 1/3, 100, 1e15, 1e16, -2.5, 123456789012, 0.1 + 0.2)
  print("coerce", "10" + 5, "3" * "4", 10 .. "", 2 .. 3)
  print("compare", "a" < "b", "abc" < "abd", "Z" < "a", "" < "a")

  local csv = "name,age,city\nann,31,paris\nbob,27,rome\n"
  local rows = 0
  for line in string.gfind(csv, "([^\n]+)") do
    local fields = {}
    for f in string.gfind(line, "([^,]+)") do table.insert(fields, f) end
    rows = rows + 1
    print("row", rows, table.concat(fields, "/"))
  end

  local hex = string.gsub("hello", "(.)", function(c) return string.format("%02x", string.byte(c)) end)
  print("hex", hex)
end
