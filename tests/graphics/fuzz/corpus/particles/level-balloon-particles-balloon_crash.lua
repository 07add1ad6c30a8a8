-- A burst of dust and sparks where the balloon hits the terrain or the
-- bird, thrown out once when gActive turns true.

pAge = Allocate(1)
SetUpGravity(150)
SetNumParticles(40)
SetTexture("fx/spark.png")
SetBlendMode(kBlendNormal)

pVelocity:Init(fRange(Vec2(-150, -150), Vec2(150, 150)))
pColor:Init(fPick(Color(0.8, 0.7, 0.55, 1), Color(1, 1, 0.8, 1), Color(0.6, 0.5, 0.4, 1)))
pScale:Init(fRange(0.6, 1.3))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 300, 1, 300, 0)))
Anim(fExpire(fGreaterEqual(pAge, 600)))

local burst = false

function Create()
end

function Update(seconds)
  if gActive and not burst then
    Spawn(30)
    burst = true
  end
end
