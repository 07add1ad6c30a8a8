-- Pattern matching: anchors, classes, sets, balanced matches, frontier, captures.
local N = tonumber(arg and arg[1]) or 1

local function show(...)
  local t = {}
  for i = 1, arg.n do t[i] = tostring(arg[i]) end
  return table.concat(t, " ")
end

for round = 1, N do
  print(show(string.find("hello world", "^hello")), show(string.find("hello world", "^world")))
  print(show(string.find("hello world", "world$")), show(string.find("x = 10 + 20", "(%d+)%s*%+%s*(%d+)")))
  print(show(string.find("[tag] rest", "%[(%a+)%]")), show(string.find("a,b;c", "[,;]")))
  print(show(string.find("THE (quick) fox", "%((%a+)%)")), show(string.find("f(a(b)c)d", "%b()")))
  print(show(string.find("THE quick", "%f[%a]%a+", 4)), show(string.find("key = value", "(%w+)%s*=%s*(%w+)")))
  print(show(string.find("  trim me  ", "^%s*(.-)%s*$")))
  print(show(string.gsub("hello world", "(o)", "[%1]")), show(string.gsub("abc", "", "-")))
  print(show(string.gsub("one two three", "(%w+)", "<%1>", 2)))
  print(show(string.gsub("$name is $age", "%$(%w+)", function(k) if k == "name" then return "bob" end return "?" .. k end)))
  print(show(string.gsub("a.b.c", "%.", "/")), show(string.gsub("x1y22z333", "%d", "")))
  print(show(string.find("aaa", "a-", 2)), show(string.find("aaab", "a*b")), show(string.find("b", "a?b")))
  print(show(string.find("date: 2024-01-15", "(%d%d%d%d)-(%d%d)-(%d%d)")))
  print(show(string.find("caps CAPS", "%u+")), show(string.find("mixed123", "%l+()")))
  print(show(string.gsub("hello", "l+", string.upper)), show(string.gsub("abc", "%w", "%%")))
  local count = 0
  for k, v in string.gfind("a=1, b=2, c=3", "(%w+)=(%w+)") do count = count + tonumber(v) end
  print("sum", count)
  local words = {}
  for w in string.gfind("The rain in Spain stays mainly", "%a*ain%a*") do table.insert(words, w) end
  print(table.concat(words, ","))
  print(string.rep("-", 20))
end
