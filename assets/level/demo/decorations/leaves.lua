-- Leaves drifting down behind the floor from a point above the back wall:
-- a slow sideways drift, a little gravity, gone after six seconds. New
-- leaves come while gActive is not false, so a level can let them die out.

pAge = Allocate(1)
SetUpGravity(12)
SetNumParticles(24)
SetTexture("level/demo/decorations/leaf.png")
SetBlendMode(kBlendNormal)

pPosition:Init(fRange(Vec2(-120, -10), Vec2(120, 10)))
pVelocity:Init(fRange(Vec2(-18, 10), Vec2(18, 24)))
pColor:Init(fPick(Color(1, 1, 1, 1), Color(1, 0.9, 0.6, 1)))
pScale:Init(fRange(0.7, 1.3))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 4500, 1, 1500, 0)))
Anim(fExpire(fGreaterEqual(pAge, 6000)))

local rate = NewParticleGenerator()

function Create()
end

function Update(seconds)
  if gActive ~= false then
    Spawn(rate(2, seconds * 1000))
  end
end
