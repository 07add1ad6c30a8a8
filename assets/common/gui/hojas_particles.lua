-- A burst of leaves where a goal mark of the green points bar appears: they
-- are thrown up, then drift down. The game sets gActive when it starts the
-- burst: one handful of leaves follows, and no more until it sets gActive
-- again.

pAge = Allocate(1)
SetUpGravity(140)
SetNumParticles(30)
SetTexture("common/gui/hoja.png")
SetBlendMode(kBlendNormal)

pVelocity:Init(fRange(Vec2(-90, -170), Vec2(90, -50)))
pColor:Init(fPick(Color(1, 1, 1, 1), Color(0.85, 1, 0.7, 1)))
pScale:Init(fRange(0.6, 1.2))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 700, 1, 500, 0)))
Anim(fExpire(fGreaterEqual(pAge, 1200)))

function Update(seconds)
  if gActive then
    CreateParticles(16)
    gActive = false
  end
end
