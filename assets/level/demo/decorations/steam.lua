-- Steam rising in front of the level from one point, fading as it climbs.
-- New puffs come while gActive is not false.

pAge = Allocate(1)
SetUpGravity(-20)
SetNumParticles(40)
SetTexture("level/demo/decorations/steam.png")
SetBlendMode(kBlendNormal)

pPosition:Init(fRange(Vec2(-14, -4), Vec2(14, 4)))
pVelocity:Init(fRange(Vec2(-8, -30), Vec2(8, -18)))
pColor:Init(Color(1, 1, 1, 0.6))
pScale:Init(fRange(0.6, 1.2))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 0.6, 1500, 0.6, 1500, 0)))
Anim(fExpire(fGreaterEqual(pAge, 3000)))

local rate = NewParticleGenerator()

function Create()
end

function Update(seconds)
  if gActive ~= false then
    Spawn(rate(8, seconds * 1000))
  end
end
