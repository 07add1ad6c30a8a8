-- Recursion: naive Fibonacci, Ackermann, mutual recursion, tail calls.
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

local iseven, isodd
function iseven(n) if n == 0 then return true end return isodd(n - 1) end
function isodd(n) if n == 0 then return false end return iseven(n - 1) end

local function sumto(n, acc)
  if n == 0 then return acc end
  return sumto(n - 1, acc + n)
end

local function hanoi(n, from, to, via, moves)
  if n == 0 then return moves end
  moves = hanoi(n - 1, from, via, to, moves)
  moves = moves + 1
  return hanoi(n - 1, via, to, from, moves)
end

for round = 1, N do
  print("fib", fib(20 + (round > 1 and 4 or 0)))
  print("ack", ack(2, 3), ack(3, 3))
  print("even", iseven(1000), isodd(777))
  print("sumto", sumto(100000, 0))
  print("hanoi", hanoi(14, "a", "c", "b", 0))
end
