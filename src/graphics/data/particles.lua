-- Particle script library: expression nodes, particle member operators and
-- the helpers particle scripts build on. The engine compiles the nodes into
-- functor streams through CompileParam.

kBlendNormal = 0
kBlendOpaque = 1
kBlendAdditiveAlpha = 2
kBlendSubtractive = 3
kBlendMultiplicative = 4
kBlendMode = "blendmode"

ValueMT = {}

function CreateValue(name, args)
  t = { cmd = name, params = args }
  setmetatable(t, ValueMT)
  return t
end

-- The operators of both node tables and particle members.
local function AddOperators(mt)
  mt.__lt = function(a, b) return CreateValue("lt", { a, b }) end
  mt.__le = function(a, b) return CreateValue("le", { a, b }) end
  mt.__add = function(a, b) return CreateValue("add", { a, b }) end
  mt.__sub = function(a, b) return CreateValue("sub", { a, b }) end
  mt.__div = function(a, b) return CreateValue("div", { a, b }) end
  mt.__mul = function(a, b) return CreateValue("mul", { a, b }) end
  mt.__unm = function(a) return CreateValue("unm", { a }) end
end

AddOperators(ValueMT)
ValueMT.__index = function(value, key)
  if type(key) == "number" then
    return CreateValue("vindex", { value, key })
  end
  return ValueMT[key]
end

AddOperators(ParticleMemberMT)
ParticleMemberMT.__index = function(pm, key)
  if type(key) == "number" then
    base, size = GetParticleMemberParts(pm)
    return CreateValue("index", { base, key })
  end
  return ParticleMemberMT[key]
end

function ParticleMemberMT.Init(pm, p)
  base, size = GetParticleMemberParts(pm)
  CompileParameters({ CreateValue("assign", { p, base, size }) })
  AccumulateInitStream()
end

function ParticleMemberMT.Anim(pm, p)
  base, size = GetParticleMemberParts(pm)
  CompileParameters({ CreateValue("assign", { p, base, size }) })
  AccumulateAnimStream()
end

function fGreater(a, b) return fLess(b, a) end
function fGreaterEqual(a, b) return fLessEqual(b, a) end

-- Statements compiled for their effects (fDebug ...). Both go to the
-- animation stream.
function Init(statement)
  CompileParameters({ statement })
  AccumulateAnimStream()
end

function Anim(statement)
  CompileParameters({ statement })
  AccumulateAnimStream()
end

function CompileParameters(list)
  local sizes = {}
  for i = 1, table.getn(list) do
    sizes[i] = CompileParam(list[i])
  end
  return sizes
end

function Spawn(num)
  CreateParticles(num)
  Create()
end

function Value(x) return setmetatable({ x }, ValueMT) end
function Vec2(x, y) return setmetatable({ x, y }, ValueMT) end
function Vec3(x, y, z) return setmetatable({ x, y, z }, ValueMT) end
function Color(r, g, b, a) return setmetatable({ r, g, b, a }, ValueMT) end

function SetBlendMode(mode)
  SetRendererOption1(kBlendMode, mode)
end

function SetTexture(texture)
  _SetTexture(texture)
end

-- Whole particles per call for a rate per second over elapsed milliseconds;
-- the fractions carry over.
function NewParticleGenerator()
  local accumulator = 0
  ParticlesPerSecond = function(PPS, ms)
    accumulator = accumulator + ms
    local n = math.floor(accumulator / 1000 * PPS)
    accumulator = accumulator - math.floor(n * 1000 / PPS)
    return n
  end
  return ParticlesPerSecond
end

function NewTimeout(seconds)
  local remaining = seconds
  return function(s)
    if remaining < 0 then
      return true
    end
    remaining = remaining - s
    return false
  end
end

function RequireVelocity()
  if not pVelocity then
    pVelocity = Allocate(2)
  end
end

function SetUpGravity(accel)
  RequireVelocity()
  pVelocity:Anim(pVelocity + fTimeScale(Vec2(0, accel)))
end

function Update()
end

-- Controls of an effect editor; in the game they keep their defaults.
function GUI_Slider(default) return default end
function GUI_Texture(default) return default end
function GUI_Select(default) return default end
function GUI_PickTexture(default) return default end
function GUI_ColorPick(r, g, b, a) return r, g, b, a end
