-- Error handling: pcall, error with values, nested handlers, xpcall.
local N = tonumber(arg and arg[1]) or 1

local function risky(n)
  if n > 3 then error({code = n}) end
  if n == 3 then error("three", 0) end
  return n * 10
end

for round = 1, N do
  for i = 1, 5 do
    local ok, v = pcall(risky, i)
    if ok then print("ok", v)
    elseif type(v) == "table" then print("fail table", v.code)
    else print("fail", v) end
  end

  local caught = 0
  for i = 1, 10000 do
    local ok = pcall(error, "x")
    if not ok then caught = caught + 1 end
  end
  print("caught", caught)

  local ok, msg = pcall(function() local t = nil; return t.field end)
  print("index error", ok, type(msg))

  local function handler(m) return "handled:" .. tostring(m) end
  print("xpcall", xpcall(function() error("deep", 0) end, handler))
  print("xpcall ok", xpcall(function() return 1, 2 end, handler))

  local depth = 0
  local function nest(n)
    if n == 0 then error("bottom", 0) end
    local ok, e = pcall(nest, n - 1)
    depth = depth + 1
    error(e, 0)
  end
  print("nested", pcall(nest, 50))
  print("depth", depth)

  print("assert", pcall(assert, false, "assertion message"))
  print("assert ok", (assert(1 == 1, "unused")))
  print("error value", pcall(error, 42, 0))
  print("tostring", pcall(function() return tostring(nil) .. tostring(false) end))
end
