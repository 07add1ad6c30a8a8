-- Dark sparks rising around a mole while it is up to something. They are
-- made while gActive is true; once it is false the last ones fade away.

pAge = Allocate(1)
SetUpGravity(-60)
SetNumParticles(150)
SetTexture("fx/spark.png")
SetBlendMode(kBlendNormal)

pPosition:Init(fRange(Vec2(-24, -40), Vec2(24, 40)))
pVelocity:Init(fRange(Vec2(-20, -30), Vec2(20, -10)))
pColor:Init(fPick(Color(0.45, 0.2, 0.6, 1), Color(0.25, 0.25, 0.3, 1)))
pScale:Init(fRange(0.6, 1.2))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 600, 1, 400, 0)))
Anim(fExpire(fGreaterEqual(pAge, 1000)))

local rate = NewParticleGenerator()

function Create()
end

function Update(seconds)
  if gActive then
    Spawn(rate(50, seconds * 1000))
  end
end
