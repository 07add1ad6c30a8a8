-- A consumed command: a short burst of sparkles from its icon. The burst
-- spawns for a tenth of a second and the system ends once they have faded,
-- so the mentor can go on to the next icon.
gActive = true

pAge = Allocate(1)
RequireVelocity()
SetNumParticles(24)
SetTexture("particlesystems/sparkle.png")
SetBlendMode(kBlendAdditiveAlpha)

pVelocity:Init(fRange(Vec2(-60, -60), Vec2(60, 40)))
pColor:Init(Color(1, 0.85, 0.4, 1))
pScale:Init(fRange(0.3, 0.7))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 150, 1, 150, 0)))
Anim(fExpire(fGreaterEqual(pAge, 300)))

local rate = NewParticleGenerator()
local spawnLeft = 0.1

function Create()
end

function Update(seconds)
  if gActive and spawnLeft > 0 then
    Spawn(rate(160, seconds * 1000))
    spawnLeft = spawnLeft - seconds
  elseif GetParticleCount() == 0 then
    Done()
  end
end
