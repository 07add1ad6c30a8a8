-- A fountain: sparks thrown upwards from the origin, pulled down by gravity,
-- fading out over their life and gone after two seconds.

pAge = Allocate(1)
SetUpGravity(300)
SetNumParticles(200)
SetTexture("fx/spark.png")
SetBlendMode(kBlendAdditiveAlpha)

pVelocity:Init(fRange(Vec2(-60, -260), Vec2(60, -200)))
pColor:Init(fPick(Color(1, 0.8, 0.3, 1), Color(0.4, 0.7, 1, 1)))
pScale:Init(fRange(0.5, 1.5))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 1500, 1, 500, 0)))
Anim(fExpire(fGreaterEqual(pAge, 2000)))

local rate = NewParticleGenerator()

function Create()
end

function Update(seconds)
  Spawn(rate(60, seconds * 1000))
end
