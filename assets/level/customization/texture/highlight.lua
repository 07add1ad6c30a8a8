-- Sparkles around a newly unlocked garment's icon: they twinkle around it
-- while gActive is true, each fading within a second.

gActive = false

pAge = Allocate(1)
RequireVelocity()
SetNumParticles(40)
SetTexture("particlesystems/sparkle.png")
SetBlendMode(kBlendAdditiveAlpha)

pPosition:Init(fRange(Vec2(-36, -36), Vec2(36, 36)))
pVelocity:Init(fRange(Vec2(-6, -20), Vec2(6, -8)))
pColor:Init(fPick(Color(1, 0.95, 0.6, 1), Color(1, 0.8, 0.9, 1)))
pScale:Init(fRange(0.5, 1.0))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 700, 1, 300, 0)))
Anim(fExpire(fGreaterEqual(pAge, 1000)))

local rate = NewParticleGenerator()

function Create()
end

function Update(seconds)
  if gActive then
    Spawn(rate(12, seconds * 1000))
  end
end
