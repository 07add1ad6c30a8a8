-- Metatables: vectors with operators, inheritance, proxies, defaults.
local N = tonumber(arg and arg[1]) or 1

local Vec = {}
Vec.__index = Vec
function Vec.new(x, y) return setmetatable({x = x, y = y}, Vec) end
Vec.__add = function(a, b) return Vec.new(a.x + b.x, a.y + b.y) end
Vec.__sub = function(a, b) return Vec.new(a.x - b.x, a.y - b.y) end
Vec.__mul = function(a, k) return Vec.new(a.x * k, a.y * k) end
Vec.__eq = function(a, b) return a.x == b.x and a.y == b.y end
Vec.__lt = function(a, b) return a:len2() < b:len2() end
Vec.__le = function(a, b) return a:len2() <= b:len2() end
Vec.__tostring = function(v) return "(" .. v.x .. "," .. v.y .. ")" end
Vec.__concat = function(a, b) return tostring(a) .. tostring(b) end
function Vec:len2() return self.x * self.x + self.y * self.y end

local Animal = {}
Animal.__index = Animal
function Animal.new(name) return setmetatable({name = name}, Animal) end
function Animal:speak() return self.name .. " makes a sound" end
local Dog = setmetatable({}, {__index = Animal})
Dog.__index = Dog
function Dog.new(name) local d = Animal.new(name) return setmetatable(d, Dog) end
function Dog:speak() return self.name .. " barks" end

for round = 1, N do
  local acc = Vec.new(0, 0)
  for i = 1, 20000 do acc = acc + Vec.new(i, -i) * 2 end
  print("vec", tostring(acc), acc == Vec.new(400020000, -400020000))
  local a, b = Vec.new(1, 2), Vec.new(2, 2)
  print("cmp", a < b, a <= b, b < a, a == Vec.new(1, 2), a ~= b)
  print("concat", a .. b)

  print("inherit", Animal.new("cat"):speak(), Dog.new("rex"):speak())

  local log = {}
  local function proxy(t)
    return setmetatable({}, {
      __index = function(_, k) table.insert(log, "get " .. k) return t[k] end,
      __newindex = function(_, k, v) table.insert(log, "set " .. k) t[k] = v end,
    })
  end
  local p = proxy({a = 1})
  p.b = p.a + 1
  print("proxy", p.b, table.concat(log, ";"))

  local defaults = setmetatable({}, {__index = function(t, k) return "default-" .. k end})
  defaults.x = "set"
  print("defaults", defaults.x, defaults.y)

  local callable = setmetatable({}, {__call = function(self, a, b) return a * b end})
  print("call", callable(6, 7))

  local hits = 0
  local cache = setmetatable({}, {__index = function(t, n) hits = hits + 1 local v = n * n rawset(t, n, v) return v end})
  local s = 0
  for i = 1, 5000 do s = s + cache[math.mod(i, 100)] end
  print("cache", s, hits)
  print("raw", rawget(defaults, "y"), rawequal(a, a), rawequal(a, Vec.new(1, 2)))
end
