-- Bubbles rising over the main menu's left half, for ever. The menu sets their
-- size with "pScale:Init(fScale * <factor>);", so fScale is their own size.

fScale = fRange(0.6, 1.2)

pAge = Allocate(1)
RequireVelocity()
SetNumParticles(40)
SetTexture("particlesystems/bubble.png")

pPosition:Init(fRange(Vec2(40, 790), Vec2(480, 800)))
pVelocity:Init(fRange(Vec2(-12, -90), Vec2(12, -50)))
pScale:Init(fScale)

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 0, 600, 0.8, 9000, 0)))
Anim(fExpire(fGreaterEqual(pAge, 9600)))

local rate = NewParticleGenerator()

function Create()
end

function Update(seconds)
  Spawn(rate(3, seconds * 1000))
end
