-- The tests' short rounds: the shipped properties, then the first spa day
-- and every minigame round cut to a few seconds, so that a play-through
-- reaches every screen in few frames.
dofile("shipped/scripts/activities/activityinitialization.lua")

demoSpa.sub1.duration = 15

local minigames = { sandalwood, balloonMini, deliveryTruck, treatmentFactory, mixer, meditationMini }
for i = 1, 6 do
  local minigame = minigames[i]
  minigame.duration = 8
  minigame.sub1.duration = 6
  minigame.sub2.duration = 6
  minigame.sub3.duration = 5
end

-- The few catches a short meditation round allows reach its minimum, so the
-- round raises the shiatsu mat's price as a played one does.
for i = 1, 3 do
  meditationMini["sub" .. i].minimumScore = 1
end
