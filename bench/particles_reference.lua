-- The particle benchmark's update loop written in plain Lua, for the
-- reference interpreter: 10,000 particles with gravity, an alpha fade and
-- expiry after two seconds, stepped 16 ms at a time.
--
--   lua5.1 particles_reference.lua <updates>
-- prints the microseconds per update.

local capacity = 10000
local gravity = 300
local x, y, vx, vy, age, alpha = {}, {}, {}, {}, {}, {}
local count = 0

local accumulator = 0
local function ParticlesPerSecond(pps, ms)
  accumulator = accumulator + ms
  local n = math.floor(accumulator / 1000 * pps)
  accumulator = accumulator - math.floor(n * 1000 / pps)
  return n
end

local function Fade(t)
  if t < 1500 then return 1 end
  if t < 2000 then return 1 - (t - 1500) / 500 end
  return 0
end

local function Update(ms)
  local s = ms / 1000
  for _ = 1, ParticlesPerSecond(5000, ms) do
    if count >= capacity then break end
    count = count + 1
    x[count], y[count] = 0, 0
    vx[count] = -60 + math.random() * 120
    vy[count] = -260 + math.random() * 60
    age[count], alpha[count] = 0, 1
  end
  local i = 1
  while i <= count do
    vy[i] = vy[i] + gravity * s
    x[i] = x[i] + vx[i] * s
    y[i] = y[i] + vy[i] * s
    local a = age[i] + ms
    age[i] = a
    alpha[i] = Fade(a)
    if a >= 2000 then
      x[i], y[i], vx[i], vy[i], age[i], alpha[i] = x[count], y[count], vx[count], vy[count], age[count], alpha[count]
      count = count - 1
    else
      i = i + 1
    end
  end
end

local updates = tonumber(arg[1]) or 1000
for _ = 1, 150 do Update(16) end  -- to the steady population
local start = os.clock()
for _ = 1, updates do Update(16) end
local elapsed = os.clock() - start
print(string.format("%.3f %d", elapsed * 1e6 / updates, count))
