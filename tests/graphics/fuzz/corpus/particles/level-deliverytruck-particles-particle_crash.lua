-- A puff of grey dust and white stars thrown out once when gActive turns
-- true (a caught mole).

pAge = Allocate(1)
SetUpGravity(200)
SetNumParticles(60)
SetTexture("fx/spark.png")
SetBlendMode(kBlendNormal)

pVelocity:Init(fRange(Vec2(-180, -220), Vec2(180, 20)))
pColor:Init(fPick(Color(0.7, 0.7, 0.7, 1), Color(1, 1, 1, 1), Color(0.5, 0.45, 0.4, 1)))
pScale:Init(fRange(0.8, 1.6))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 500, 1, 300, 0)))
Anim(fExpire(fGreaterEqual(pAge, 800)))

local burst = false

function Create()
end

function Update(seconds)
  if gActive and not burst then
    Spawn(45)
    burst = true
  end
end
