-- Coroutines: generators, producer/consumer, passing values both ways.
local N = tonumber(arg and arg[1]) or 1

local function gen(n)
  return coroutine.wrap(function()
    for i = 1, n do coroutine.yield(i) end
  end)
end

for round = 1, N do
  local s = 0
  for v in gen(20000) do s = s + v end
  print("gen", s)

  local producer = coroutine.create(function()
    for i = 1, 5 do coroutine.yield("item" .. i) end
    return "done"
  end)
  local got = {}
  while true do
    local ok, v = coroutine.resume(producer)
    table.insert(got, tostring(v))
    if coroutine.status(producer) == "dead" then break end
  end
  print("producer", table.concat(got, ","))

  local echo = coroutine.create(function(a)
    local total = a
    while true do
      local x = coroutine.yield(total)
      if x == nil then break end
      total = total + x
    end
    return "final", total
  end)
  local _, t = coroutine.resume(echo, 1)
  for i = 2, 100 do _, t = coroutine.resume(echo, i) end
  print("echo", t, coroutine.resume(echo))
  print("dead", coroutine.resume(echo))

  local function permgen(a, n)
    if n == 0 then coroutine.yield(a)
    else
      for i = 1, n do
        a[n], a[i] = a[i], a[n]
        permgen(a, n - 1)
        a[n], a[i] = a[i], a[n]
      end
    end
  end
  local count, first = 0, nil
  for p in coroutine.wrap(function() permgen({1, 2, 3, 4, 5, 6}, 6) end) do
    count = count + 1
    if not first then first = table.concat(p, "") end
  end
  print("perms", count, first)
end
