-- Sparkles around the sublevel the player has just reached. The sublevel's
-- button sets their size with "pScale:Init(fScale * <factor>);", so fScale
-- is their own size before the button's factor.

fScale = fRange(0.4, 0.9)

pAge = Allocate(1)
RequireVelocity()
SetNumParticles(60)
SetTexture("particlesystems/sparkle.png")
SetBlendMode(kBlendNormal)

pPosition:Init(fRange(Vec2(-30, -30), Vec2(30, 30)))
pVelocity:Init(fRange(Vec2(-6, -14), Vec2(6, -4)))
pColor:Init(Color(1, 0.85, 0.3, 1))
pScale:Init(fScale)

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 0, 400, 1, 600, 0)))
Anim(fExpire(fGreaterEqual(pAge, 1400)))

local rate = NewParticleGenerator()

function Create()
end

function Update(seconds)
  if gActive then
    Spawn(rate(30, seconds * 1000))
  end
end
