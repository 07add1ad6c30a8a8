-- A spoon poured into a slot: a ring of drops in the game's colours, white
-- for a right colour, dark for a wrong one ("initialColor", "finalColor").

pAge = Allocate(1)
RequireVelocity()
SetNumParticles(24)
SetTexture("particlesystems/sparkle.png")
SetBlendMode(kBlendAdditiveAlpha)

pVelocity:Init(fRange(Vec2(-80, -80), Vec2(80, 80)))
pColor:Init(fRange(initialColor, finalColor))
pScale:Init(fRange(0.3, 0.7))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 200, 1, 200, 0)))
Anim(fExpire(fGreaterEqual(pAge, 400)))

local burst = false

function Create()
end

function Update(seconds)
  if gActive and not burst then
    Spawn(20)
    burst = true
  elseif burst and GetParticleCount() == 0 then
    Done()
  end
end
