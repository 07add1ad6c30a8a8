-- A thought bursting: one puff of particles, then the system is done.
-- textureName, when set before this runs, names the picture.
pAge = Allocate(1)
RequireVelocity()
SetNumParticles(24)
SetTexture("level/meditation/texture/" .. (textureName or "relaxing_particle") .. ".png")
SetBlendMode(kBlendNormal)

pVelocity:Init(fRange(Vec2(-90, -90), Vec2(90, 90)))
pColor:Init(Color(1, 1, 1, 1))
pScale:Init(fRange(0.5, 1.0))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 200, 1, 250, 0)))
Anim(fExpire(fGreaterEqual(pAge, 450)))

local burst = false

function Create()
end

function Update(seconds)
  if gActive and not burst then
    Spawn(16)
    burst = true
  elseif burst and GetParticleCount() == 0 then
    Done()
  end
end
