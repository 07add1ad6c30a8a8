-- A ring of golden sparks that bursts once when gActive turns true (the
-- end of a mole's action, a click that counted).

pAge = Allocate(1)
SetUpGravity(120)
SetNumParticles(40)
SetTexture("fx/spark.png")
SetBlendMode(kBlendAdditiveAlpha)

pVelocity:Init(fRange(Vec2(-140, -160), Vec2(140, 60)))
pColor:Init(fPick(Color(1, 0.85, 0.3, 1), Color(1, 1, 0.7, 1)))
pScale:Init(fRange(0.5, 1.1))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 400, 1, 300, 0)))
Anim(fExpire(fGreaterEqual(pAge, 700)))

local burst = false

function Create()
end

function Update(seconds)
  if gActive and not burst then
    Spawn(30)
    burst = true
  end
end
