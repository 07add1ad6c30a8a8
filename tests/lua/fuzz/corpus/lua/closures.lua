-- Closures: counters, shared upvalues, function factories, memoization.
local N = tonumber(arg and arg[1]) or 1

local function counter()
  local n = 0
  return function() n = n + 1; return n end, function() return n end
end

for round = 1, N do
  local inc, get = counter()
  for i = 1, 10000 do inc() end
  print("counter", get())

  local adders = {}
  for i = 1, 10 do
    local k = i
    adders[i] = function(x) return x + k end
  end
  local s = 0
  for i = 1, 10 do s = s + adders[i](100) end
  print("adders", s)

  local function compose(f, g) return function(x) return f(g(x)) end end
  local inc2 = compose(function(x) return x + 1 end, function(x) return x * 2 end)
  print("compose", inc2(5), inc2(inc2(1)))

  local memo = {}
  local function mfib(n)
    if n < 2 then return n end
    local v = memo[n]
    if v then return v end
    v = mfib(n - 1) + mfib(n - 2)
    memo[n] = v
    return v
  end
  print("memo", mfib(80))

  local function map(t, f) local r = {} for i, v in ipairs(t) do r[i] = f(v) end return r end
  local function filter(t, p) local r = {} for _, v in ipairs(t) do if p(v) then table.insert(r, v) end end return r end
  local function reduce(t, f, a) for _, v in ipairs(t) do a = f(a, v) end return a end
  local nums = {}
  for i = 1, 1000 do nums[i] = i end
  local evens = filter(map(nums, function(x) return x * 3 end), function(x) return math.mod(x, 2) == 0 end)
  print("pipeline", table.getn(evens), reduce(evens, function(a, b) return a + b end, 0))

  local calls = 0
  local function make()
    local state = {}
    return function(k, v) calls = calls + 1; if v then state[k] = v end return state[k] end
  end
  local store = make()
  for i = 1, 1000 do store("k" .. math.mod(i, 10), i) end
  print("store", store("k3"), calls)
end
