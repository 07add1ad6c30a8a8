-- Closures: counters and accumulators, shared upvalues, iterators for the
-- generic for, functions handed to functions (map, filter, fold, compose).
local N = tonumber(arg and arg[1]) or 1
local mod = math.mod or math.fmod

local function counter(step)
  local n = 0
  return function() n = n + step; return n end
end

local function pair()
  local v = 0
  local function get() return v end
  local function set(x) v = x end
  return get, set
end

local function range(from, to, step)
  local i = from - step
  return function()
    i = i + step
    if i <= to then return i end
  end
end

local function map(list, n, f)
  local out = {}
  for i = 1, n do out[i] = f(list[i]) end
  return out
end

local function filter(list, n, f)
  local out, m = {}, 0
  for i = 1, n do
    if f(list[i]) then m = m + 1; out[m] = list[i] end
  end
  return out, m
end

local function fold(list, n, f, acc)
  for i = 1, n do acc = f(acc, list[i]) end
  return acc
end

local function compose(f, g) return function(x) return f(g(x)) end end

for round = 1, N do
  local sum = 0
  for k = 1, 2000 do
    local c = counter(k)
    for j = 1, 10 do sum = sum + c() end
  end

  local get, set = pair()
  for i = 1, 50000 do set(get() + i) end

  local r = 0
  for i in range(1, 100000, 3) do r = r + i end

  local list = {}
  for i = 1, 20000 do list[i] = i end
  local inc = function(x) return x + 1 end
  local double = function(x) return x * 2 end
  local squares = map(list, 20000, compose(inc, double))
  local odd, m = filter(squares, 20000, function(x) return mod(x, 3) == 0 end)
  local total = fold(odd, m, function(a, b) return a + b end, 0)

  -- a closure made in every pass of a loop, keeping its own variable
  local fs = {}
  for i = 1, 10000 do
    local k, j = i, i * 2
    fs[i] = function() return j + k end
  end
  local cs = 0
  for i = 1, 10000 do cs = cs + fs[i]() end

  print(round, sum, get(), r, m, total, cs)
end
