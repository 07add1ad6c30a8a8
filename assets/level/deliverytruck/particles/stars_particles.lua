-- Yellow stars spinning out of the truck once when gActive turns true (a
-- crash); the truck resets the system for each later crash.

pAge = Allocate(1)
SetUpGravity(160)
SetNumParticles(24)
SetTexture("level/deliverytruck/particles/star.png")
SetBlendMode(kBlendNormal)

pVelocity:Init(fRange(Vec2(-90, -110), Vec2(90, -30)))
pColor:Init(Color(1, 1, 1, 1))
pScale:Init(fRange(0.6, 1.1))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 400, 1, 300, 0)))
Anim(fExpire(fGreaterEqual(pAge, 700)))

local burst = false

function Create()
end

function Update(seconds)
  if gActive and not burst then
    Spawn(12)
    burst = true
  end
end
