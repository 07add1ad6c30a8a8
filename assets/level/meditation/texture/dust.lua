-- Dust where the heroine lands: it puffs while gActive holds.
pAge = Allocate(1)
RequireVelocity()
SetNumParticles(32)
SetTexture("level/meditation/texture/dust.png")
SetBlendMode(kBlendNormal)

pVelocity:Init(fRange(Vec2(-40, -35), Vec2(40, -10)))
pColor:Init(Color(0.85, 0.78, 0.65, 0.9))
pScale:Init(fRange(0.6, 1.2))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 250, 1, 350, 0)))
Anim(fExpire(fGreaterEqual(pAge, 600)))

local rate = NewParticleGenerator()

function Create()
end

function Update(seconds)
  if gActive then
    Spawn(rate(60, seconds * 1000))
  elseif GetParticleCount() == 0 then
    Done()
  end
end
