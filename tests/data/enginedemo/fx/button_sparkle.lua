-- Sparkles around a framework button: they rise a little, twinkle and fade
-- within a second. The button starts them with "gActive = true" and sets
-- their size with "pScale:Init(fScale * <factor>);", so both names must be
-- here: nothing spawns until gActive is set, and fScale is the sparkles'
-- own size before the button's factor.

gActive = false
fScale = fRange(0.6, 1.3)

pAge = Allocate(1)
RequireVelocity()
SetNumParticles(60)
SetTexture("fx/spark.png")
SetBlendMode(kBlendAdditiveAlpha)

pPosition:Init(fRange(Vec2(-96, -26), Vec2(96, 26)))
pVelocity:Init(fRange(Vec2(-8, -40), Vec2(8, -15)))
pColor:Init(fPick(Color(1, 0.95, 0.6, 1), Color(0.7, 0.95, 1, 1)))
pScale:Init(fScale)

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 700, 1, 300, 0)))
Anim(fExpire(fGreaterEqual(pAge, 1000)))

local rate = NewParticleGenerator()

function Create()
end

function Update(seconds)
  if gActive then
    Spawn(rate(18, seconds * 1000))
  end
end
