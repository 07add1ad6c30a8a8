-- A full wheel: golden sparks burst from its hub.

pAge = Allocate(1)
RequireVelocity()
SetNumParticles(40)
SetTexture("particlesystems/sparkle.png")
SetBlendMode(kBlendAdditiveAlpha)

pVelocity:Init(fRange(Vec2(-160, -160), Vec2(160, 160)))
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
    Spawn(36)
    burst = true
  elseif burst and GetParticleCount() == 0 then
    Done()
  end
end
