-- Object-oriented code: classes with inheritance, method calls, serializing with sorted keys.
local N = tonumber(arg and arg[1]) or 1

local Class = {}
Class.__index = Class
function Class:extend(fields)
  local sub = fields or {}
  sub.__index = sub
  return setmetatable(sub, self)
end
function Class:new(o)
  o = o or {}
  setmetatable(o, self)
  if o.init then o:init() end
  return o
end

local Shape = Class:extend({kind = "shape"})
function Shape:area() return 0 end
function Shape:describe() return self.kind .. " with area " .. string.format("%.2f", self:area()) end

local Rect = Shape:extend({kind = "rect"})
function Rect:init() self.w = self.w or 1; self.h = self.h or 1 end
function Rect:area() return self.w * self.h end

local Circle = Shape:extend({kind = "circle"})
function Circle:area() return 3.14159 * self.r * self.r end

local Square = Rect:extend({kind = "square"})
function Square:init() self.w = self.side; self.h = self.side end

local function serialize(v, indent)
  indent = indent or ""
  if type(v) == "table" then
    local keys = {}
    for k in pairs(v) do table.insert(keys, tostring(k)) end
    table.sort(keys)
    local parts = {}
    for _, k in ipairs(keys) do
      local val = v[k]
      if val == nil then val = v[tonumber(k)] end
      table.insert(parts, indent .. "  " .. k .. " = " .. serialize(val, indent .. "  "))
    end
    return "{\n" .. table.concat(parts, ",\n") .. "\n" .. indent .. "}"
  elseif type(v) == "string" then
    return string.format("%q", v)
  else
    return tostring(v)
  end
end

for round = 1, N do
  local shapes = {}
  for i = 1, 3000 do
    local m = math.mod(i, 3)
    if m == 0 then table.insert(shapes, Rect:new({w = i, h = 2}))
    elseif m == 1 then table.insert(shapes, Circle:new({r = math.mod(i, 10)}))
    else table.insert(shapes, Square:new({side = math.mod(i, 7)})) end
  end
  local total = 0
  for _, s in ipairs(shapes) do total = total + s:area() end
  print("total", string.format("%.3f", total))
  print(shapes[1]:describe(), shapes[2]:describe(), shapes[3]:describe())
  print(getmetatable(shapes[3]) == Square, getmetatable(Square) == Rect, Square.kind, Square.area == Rect.area)
  print(serialize({name = "x", list = {1, 2, 3}, nested = {a = true, b = "q\"uote"}}))
end
