-- Tables with string keys: records read and written by field name, keys
-- built at run time and counted, dictionaries walked with pairs.
local N = tonumber(arg and arg[1]) or 1
local mod = math.mod or math.fmod

local total = 0
for round = 1, N do
  local people = {}
  for i = 1, 20000 do
    people[i] = {name = "p" .. i, age = mod(i, 90), city = "c" .. mod(i * 13, 61), score = 0}
  end
  for pass = 1, 4 do
    for i = 1, 20000 do
      local p = people[i]
      p.score = p.score + p.age * pass
    end
  end

  -- groups found by a key read from each record
  local byCity = {}
  for i = 1, 20000 do
    local p = people[i]
    local group = byCity[p.city]
    if not group then
      group = {count = 0, sum = 0, oldest = ""}
      byCity[p.city] = group
    end
    group.count = group.count + 1
    group.sum = group.sum + p.score
    if p.age > 80 then group.oldest = p.name end
  end
  local cities, counted, sum = 0, 0, 0
  for _, group in pairs(byCity) do
    cities = cities + 1
    counted = counted + group.count
    sum = sum + group.sum
  end

  -- word counts: keys made anew each time, most of them seen before
  local words = {}
  for i = 1, 40000 do
    local w = "w" .. mod(i * 7, 5003)
    words[w] = (words[w] or 0) + 1
  end
  local distinct, most = 0, 0
  for _, n in pairs(words) do
    distinct = distinct + 1
    if n > most then most = n end
  end

  -- small records with a few named fields each, made and dropped
  local acc = 0
  for i = 1, 30000 do
    local v = {x = i, y = i + 1, label = "v" .. mod(i, 100)}
    v.z = v.x + v.y
    acc = acc + v.z
  end

  -- a record whose fields are set and cleared again
  local bag = {}
  for i = 1, 5000 do bag["f" .. i] = i end
  for i = 1, 5000, 2 do bag["f" .. i] = nil end
  local left = 0
  for _, v in pairs(bag) do left = left + v end

  total = total + sum
  print(round, cities, counted, distinct, most, acc, left, total)
end
