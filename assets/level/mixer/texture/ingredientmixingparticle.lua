-- A colour mixed in a bowl, or poured into a bottle: a puff of drops in the
-- game's colour ("initialColor"), each somewhere between it and its clear
-- form ("finalColor"), fading as they rise.
gActive = true

pAge = Allocate(1)
RequireVelocity()
SetNumParticles(30)
SetTexture("particlesystems/sparkle.png")
SetBlendMode(kBlendAdditiveAlpha)

pVelocity:Init(fRange(Vec2(-50, -90), Vec2(50, -20)))
pColor:Init(fRange(initialColor, finalColor))
pScale:Init(fRange(0.4, 0.9))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 250, 1, 250, 0)))
Anim(fExpire(fGreaterEqual(pAge, 500)))

local spawnLeft = 0.15
local rate = NewParticleGenerator()

function Create()
end

function Update(seconds)
  if gActive and spawnLeft > 0 then
    Spawn(rate(150, seconds * 1000))
    spawnLeft = spawnLeft - seconds
  elseif GetParticleCount() == 0 then
    Done()
  end
end
