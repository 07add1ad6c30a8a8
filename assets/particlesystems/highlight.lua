-- The upgrade shop's sparkles over a station for sale: golden glints that
-- twinkle around the spot and fade. gActive: new glints come; once it is
-- false the system ends when its last glint is gone.
gActive = false

pAge = Allocate(1)
RequireVelocity()
SetNumParticles(40)
SetTexture("particlesystems/sparkle.png")
SetBlendMode(kBlendAdditiveAlpha)

pPosition:Init(fRange(Vec2(-40, -30), Vec2(40, 30)))
pVelocity:Init(fRange(Vec2(-6, -24), Vec2(6, -8)))
pColor:Init(Color(1.0, 0.92, 0.45, 1))
pScale:Init(fRange(0.3, 0.8))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 500, 1, 300, 0)))
Anim(fExpire(fGreaterEqual(pAge, 900)))

local rate = NewParticleGenerator()

function Create()
end

function Update(seconds)
  if gActive then
    Spawn(rate(18, seconds * 1000))
  elseif GetParticleCount() == 0 then
    Done()
  end
end
