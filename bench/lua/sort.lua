-- Sorting: the library sort on numbers, on strings and on records with an
-- order function, and a merge sort written here.
local N = tonumber(arg and arg[1]) or 1
local mod = math.mod or math.fmod

local function lcg(seed)
  local x = seed * 7919
  return function()
    x = mod(x * 16807, 2147483647)
    return x
  end
end

local function mergesort(a, n, less)
  local tmp = {}
  local width = 1
  while width < n do
    local i = 1
    while i <= n do
      local mid = i + width
      local hi = i + 2 * width
      if mid > n + 1 then mid = n + 1 end
      if hi > n + 1 then hi = n + 1 end
      local l, r, k = i, mid, i
      while l < mid and r < hi do
        if less(a[r], a[l]) then tmp[k] = a[r]; r = r + 1 else tmp[k] = a[l]; l = l + 1 end
        k = k + 1
      end
      while l < mid do tmp[k] = a[l]; l = l + 1; k = k + 1 end
      while r < hi do tmp[k] = a[r]; r = r + 1; k = k + 1 end
      i = hi
    end
    a, tmp = tmp, a
    width = width * 2
  end
  return a
end

local function check(a, n, less)
  for i = 2, n do
    if less(a[i], a[i - 1]) then return false end
  end
  return true
end

for round = 1, N do
  local rand = lcg(round)
  local n = 20000

  local nums = {}
  for i = 1, n do nums[i] = rand() end
  table.sort(nums)

  local strs = {}
  for i = 1, 8000 do strs[i] = "s" .. mod(rand(), 100000) end
  table.sort(strs)

  local recs = {}
  for i = 1, 8000 do recs[i] = {key = mod(rand(), 1000), id = i} end
  table.sort(recs, function(a, b)
    if a.key ~= b.key then return a.key > b.key end
    return a.id < b.id
  end)

  local more = {}
  for i = 1, n do more[i] = rand() end
  local lt = function(a, b) return a < b end
  local merged = mergesort(more, n, lt)

  print(round, check(nums, n, lt), nums[1], nums[n], strs[1], strs[8000], recs[1].key, recs[1].id,
        recs[8000].key, check(merged, n, lt), merged[1], merged[n])
end
