-- A burst of stars where a goal mark of the money bar appears. The game
-- sets gActive when it starts the burst: one puff of stars follows, and no
-- more until it sets gActive again.

pAge = Allocate(1)
SetUpGravity(260)
SetNumParticles(40)
SetTexture("common/gui/star.png")
SetBlendMode(kBlendAdditiveAlpha)

pVelocity:Init(fRange(Vec2(-150, -240), Vec2(150, -60)))
pColor:Init(fPick(Color(1, 0.9, 0.35, 1), Color(1, 1, 0.75, 1), Color(0.6, 0.85, 1, 1)))
pScale:Init(fRange(0.5, 1.1))

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 450, 1, 450, 0)))
Anim(fExpire(fGreaterEqual(pAge, 900)))

function Update(seconds)
  if gActive then
    CreateParticles(24)
    gActive = false
  end
end
