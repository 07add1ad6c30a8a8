-- Calls: recursion, methods through a metatable, calls through tables of
-- functions, tail calls, several arguments and results.
local N = tonumber(arg and arg[1]) or 1

local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end

local function ack(m, n)
  if m == 0 then return n + 1 end
  if n == 0 then return ack(m - 1, 1) end
  return ack(m - 1, ack(m, n - 1))
end

local Point = {}
Point.__index = Point
function Point.new(x, y) return setmetatable({x = x, y = y}, Point) end
function Point:add(o) return Point.new(self.x + o.x, self.y + o.y) end
function Point:dot(o) return self.x * o.x + self.y * o.y end
function Point:scale(k) self.x = self.x * k; self.y = self.y * k; return self end

local function minmax(a, b, c, d)
  local lo, hi = a, a
  if b < lo then lo = b end
  if b > hi then hi = b end
  if c < lo then lo = c end
  if c > hi then hi = c end
  if d < lo then lo = d end
  if d > hi then hi = d end
  return lo, hi
end

local function countdown(n, acc)
  if n == 0 then return acc end
  return countdown(n - 1, acc + n)
end

local ops = {
  add = function(a, b) return a + b end,
  sub = function(a, b) return a - b end,
  mul = function(a, b) return a * b end,
}
local names = {"add", "sub", "mul", "add"}

for round = 1, N do
  local f = fib(24)
  local a = ack(2, 300)

  local p = Point.new(0, 0)
  local d = 0
  for i = 1, 30000 do
    local q = Point.new(i, -i)
    p = p:add(q)
    d = d + p:dot(q) / 1e6
    if i - math.floor(i / 1000) * 1000 == 0 then p:scale(0.5) end
  end

  local lo, hi = 0, 0
  for i = 1, 60000 do
    local l, h = minmax(i, -i, i * 2, 7)
    lo = lo + l
    hi = hi + h
  end

  local t = 0
  for i = 1, 200 do t = t + countdown(500, 0) end

  local v = 1
  for i = 1, 80000 do
    v = ops[names[i - math.floor(i / 4) * 4 + 1]](v, i)
    v = v - math.floor(v / 1000003) * 1000003
  end

  print(round, f, a, p.x, p.y, math.floor(d), lo, hi, t, v)
end
