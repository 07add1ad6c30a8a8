-- Table churn: arrays, records, insert/remove, sort, nested tables, holes.
local N = tonumber(arg and arg[1]) or 1

for round = 1, N do
  local list = {}
  for i = 1, 20000 do list[i] = {id = i, name = "item" .. i, score = math.mod(i * 7919, 1000)} end
  table.sort(list, function(a, b)
    if a.score ~= b.score then return a.score < b.score end
    return a.id < b.id
  end)
  print("sorted", list[1].name, list[2].name, list[20000].name, list[20000].score)

  local q = {}
  for i = 1, 2000 do table.insert(q, i) end
  local removed = 0
  while table.getn(q) > 0 do
    table.remove(q, 1)
    removed = removed + 1
    if removed > 500 then break end
  end
  print("queue", table.getn(q), q[1])

  local grid = {}
  for y = 1, 60 do
    grid[y] = {}
    for x = 1, 60 do grid[y][x] = (x * y) - (x + y) end
  end
  local s = 0
  for y = 1, 60 do for x = 1, 60 do s = s + grid[y][x] end end
  print("grid", s)

  local map = {}
  for i = 1, 10000 do map["k" .. math.mod(i, 997)] = (map["k" .. math.mod(i, 997)] or 0) + i end
  local n, sum = 0, 0
  for k, v in pairs(map) do n = n + 1; sum = sum + v end
  print("map", n, sum)

  local sparse = {}
  sparse[1] = "a"; sparse[2] = "b"; sparse[1000] = "z"; sparse[-1] = "neg"; sparse[0.5] = "half"
  print("sparse", sparse[1], sparse[1000], sparse[-1], sparse[0.5], sparse[3])

  local t = {10, 20, 30, 40, 50}
  table.insert(t, 3, 25)
  print("insert", table.concat(t, " "))
  print("remove", table.remove(t), table.remove(t, 1), table.concat(t, " "))
end
