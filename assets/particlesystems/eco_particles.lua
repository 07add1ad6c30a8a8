-- Green points: a burst of leaves floating up from the station.
gActive = true
continueWave = true

pAge = Allocate(1)
RequireVelocity()
SetNumParticles(24)
SetTexture("particlesystems/leaf.png")

pVelocity:Init(fRange(Vec2(-40, -90), Vec2(40, -50)))
pScale:Init(fRange(0.8, 1.3))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 1100, 1, 400, 0)))
Anim(fExpire(fGreaterEqual(pAge, 1500)))

local burst = 12

function Create()
end

function Update(seconds)
  if gActive and burst > 0 then
    Spawn(burst)
    burst = 0
  elseif GetParticleCount() == 0 and (burst == 0 or not continueWave) then
    Done()
  end
end
