-- Tables with integer keys: arrays filled in order and out of order, a sieve,
-- a grid, sparse keys in the hash part, insert and remove.
local N = tonumber(arg and arg[1]) or 1
local mod = math.mod or math.fmod
local floor = math.floor

for round = 1, N do
  -- a sieve of Eratosthenes
  local limit = 100000
  local composite = {}
  for i = 1, limit do composite[i] = false end
  local primes = 0
  for i = 2, limit do
    if not composite[i] then
      primes = primes + 1
      for j = i * i, limit, i do composite[j] = true end
    end
  end

  -- an array filled backwards, then read forwards
  local back = {}
  for i = 20000, 1, -1 do back[i] = i * 2 end
  local s = 0
  for i = 1, 20000 do s = s + back[i] end

  -- a grid of rows
  local grid = {}
  for y = 1, 120 do
    local row = {}
    for x = 1, 120 do row[x] = mod(x * y, 17) end
    grid[y] = row
  end
  local g = 0
  for step = 1, 3 do
    for y = 2, 119 do
      local up, row, down = grid[y - 1], grid[y], grid[y + 1]
      for x = 2, 119 do g = g + up[x] + down[x] + row[x - 1] + row[x + 1] - 4 * row[x] end
    end
  end

  -- sparse keys: multiples and negatives go to the hash part
  local sparse = {}
  for i = 1, 20000 do sparse[i * 37] = i end
  for i = 1, 2000 do sparse[-i] = i end
  local hits = 0
  for i = 1, 800000, 11 do
    if sparse[i] then hits = hits + 1 end
  end

  -- a queue and a stack
  local stack, top = {}, 0
  for i = 1, 30000 do
    top = top + 1
    stack[top] = i
    if mod(i, 3) == 0 then
      stack[top] = nil
      top = top - 1
    end
  end
  local q = {}
  for i = 1, 300 do table.insert(q, i) end
  for i = 1, 100 do table.insert(q, 1, -i) end
  for i = 1, 150 do table.remove(q, 1) end

  -- a histogram keyed by computed integers
  local hist = {}
  for i = 1, 50000 do
    local k = floor(mod(i * 2654435761, 4096) / 16)
    hist[k] = (hist[k] or 0) + 1
  end
  local buckets = 0
  for _, v in pairs(hist) do buckets = buckets + 1 end

  print(round, primes, s, g, hits, top, table.getn(q), q[1], buckets)
end
