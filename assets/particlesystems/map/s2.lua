-- Glints over the mountains of the map.

pAge = Allocate(1)
RequireVelocity()
SetNumParticles(60)
SetTexture("particlesystems/sparkle.png")
SetBlendMode(kBlendNormal)

pPosition:Init(fRange(Vec2(-30, -30), Vec2(30, 30)))
pVelocity:Init(fRange(Vec2(-6, -14), Vec2(6, -4)))
pColor:Init(Color(1, 0.9, 0.6, 1))
pScale:Init(fRange(0.4, 0.9))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 0, 400, 1, 600, 0)))
Anim(fExpire(fGreaterEqual(pAge, 1400)))

local rate = NewParticleGenerator()

function Create()
end

function Update(seconds)
  if gActive then
    Spawn(rate(6, seconds * 1000))
  end
end
