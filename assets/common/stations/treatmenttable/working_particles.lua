-- Treatment table particles: drops in the treatment's colour rising from
-- the table while it works, fading from initialColor to finalColor.
gActive = true
continueWave = true

pAge = Allocate(1)
RequireVelocity()
SetNumParticles(48)
SetTexture("particlesystems/sparkle.png")

pVelocity:Init(fRange(Vec2(-20, -70), Vec2(20, -35)))
pColor:Init(initialColor)
pScale:Init(fRange(0.4, 0.9))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fFade(pAge, initialColor, 1200, finalColor))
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
