-- bubbles particles: sparkles rising from the station while it works.
-- gActive: new sparkles come; continueWave: the system waits for
-- its sparkles to fade before it ends.
gActive = true
continueWave = true

pAge = Allocate(1)
RequireVelocity()
SetNumParticles(48)
SetTexture("particlesystems/sparkle.png")
SetBlendMode(kBlendAdditiveAlpha)

pVelocity:Init(fRange(Vec2(-20, -70), Vec2(20, -35)))
pColor:Init(Color(0.706, 0.988, 1.200, 1))
pScale:Init(fRange(0.4, 0.9))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 900, 1, 300, 0)))
Anim(fExpire(fGreaterEqual(pAge, 1200)))

local rate = NewParticleGenerator()

function Create()
end

function Update(seconds)
  if gActive then
    Spawn(rate(30, seconds * 1000))
  elseif not continueWave and GetParticleCount() == 0 then
    Done()
  end
end
