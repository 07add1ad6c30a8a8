-- Steam over a special tea pack: soft puffs drifting up from the pack,
-- growing and fading out over a second and a half. Puffs are made only while
-- gActive is true (the activity sets it when it starts the system).

pAge = Allocate(1)
SetUpGravity(-20)
SetNumParticles(40)
SetTexture("level/deliverytruck/particles/puff.png")
SetBlendMode(kBlendAdditiveAlpha)

pVelocity:Init(fRange(Vec2(-8, -30), Vec2(8, -18)))
pColor:Init(Color(1, 1, 1, 0.7))
pScale:Init(fRange(0.4, 0.7))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pScale:Anim(pScale + fTimeScale(0.5))
pColor:Anim(fAlpha(pColor, fFade(pAge, 0.7, 300, 0.7, 1200, 0)))
Anim(fExpire(fGreaterEqual(pAge, 1500)))

local rate = NewParticleGenerator()

function Create()
end

function Update(seconds)
  if gActive then
    Spawn(rate(12, seconds * 1000))
  end
end
