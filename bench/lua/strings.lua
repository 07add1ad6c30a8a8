-- String building: concatenation in loops, joining parts, formatting,
-- cutting, repeating, replacing, bytes and characters.
local N = tonumber(arg and arg[1]) or 1
local mod = math.mod or math.fmod
local gfind = string.gfind or string.gmatch
local format, sub, rep, byte, char = string.format, string.sub, string.rep, string.byte, string.char

for round = 1, N do
  -- lines joined from parts
  local lines = {}
  for i = 1, 6000 do
    lines[i] = "item " .. i .. ": " .. (i * 3) .. " of " .. rep("#", mod(i, 7))
  end
  local text = table.concat(lines, "\n")

  -- a growing string, a piece at a time
  local s = ""
  for i = 1, 1500 do s = s .. char(65 + mod(i, 26)) end

  -- formatted values
  local f = {}
  for i = 1, 6000 do f[i] = format("%05d|%-6s|%.2f|%x", i, "k" .. mod(i, 100), i / 7, i) end
  local formatted = table.concat(f, ",")

  -- cutting and looking at characters
  local sum = 0
  for i = 1, string.len(text) - 10, 17 do
    local piece = sub(text, i, i + 9)
    sum = sum + byte(piece, 1) + string.len(piece)
  end

  -- words split and counted
  local count, longest = 0, 0
  for w in gfind(text, "%a+") do
    count = count + 1
    if string.len(w) > longest then longest = string.len(w) end
  end

  -- replacing
  local replaced, n = string.gsub(text, "item", "entry")
  local upper = string.upper(sub(formatted, 1, 2000))
  local reversed = {}
  for i = string.len(s), 1, -1 do reversed[string.len(s) - i + 1] = sub(s, i, i) end

  print(round, string.len(text), string.len(s), string.len(formatted), sum, count, longest,
        n, string.len(replaced), string.len(upper), sub(table.concat(reversed), 1, 20))
end
