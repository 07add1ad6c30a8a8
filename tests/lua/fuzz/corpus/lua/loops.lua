-- Numeric and generic loops, nested loops with break, while and repeat.
local N = tonumber(arg and arg[1]) or 1

local total = 0
for r = 1, N do
  for i = 1, 200000 do total = total + i * 2 - 1 end
end
print("sum", total)

local count = 0
for i = 10, 1, -0.5 do count = count + 1 end
print("down", count)

local primes = {}
for n = 2, 3000 * N do
  local isprime = true
  for d = 2, n do
    if d * d > n then break end
    if math.mod(n, d) == 0 then isprime = false; break end
  end
  if isprime then table.insert(primes, n) end
end
print("primes", table.getn(primes), primes[1], primes[table.getn(primes)])

local i, steps = 27, 0
while i ~= 1 do
  if math.mod(i, 2) == 0 then i = i / 2 else i = 3 * i + 1 end
  steps = steps + 1
end
print("collatz", steps)

local x = 0
repeat x = x + 3 until x > 100
print("repeat", x)

local t = {}
for j = 1, 100 do t[j] = j * j end
local s = 0
for _, v in ipairs(t) do s = s + v end
print("ipairs", s)

local keys = {}
for k in pairs({alpha = 1, beta = 2, gamma = 3, delta = 4}) do table.insert(keys, k) end
table.sort(keys)
print("pairs", table.concat(keys, ","))
