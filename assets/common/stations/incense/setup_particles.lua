-- incense particles: sparkles rising from the station while it is set up.
-- gActive: new sparkles come; continueWave: the system waits for
-- its sparkles to fade before it ends.
gActive = true
continueWave = true

pAge = Allocate(1)
RequireVelocity()
SetNumParticles(32)
SetTexture("particlesystems/sparkle.png")
SetBlendMode(kBlendAdditiveAlpha)

pVelocity:Init(fRange(Vec2(-40, -20), Vec2(40, -10)))
pColor:Init(Color(0.922, 0.922, 0.922, 1))
pScale:Init(fRange(0.4, 0.9))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 500, 1, 300, 0)))
Anim(fExpire(fGreaterEqual(pAge, 800)))

local rate = NewParticleGenerator()

function Create()
end

function Update(seconds)
  if gActive then
    Spawn(rate(24, seconds * 1000))
  elseif not continueWave and GetParticleCount() == 0 then
    Done()
  end
end
