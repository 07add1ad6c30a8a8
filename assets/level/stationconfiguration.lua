-- Station configuration of the demo: per station class its base values and
-- the two upgrades (levels 2 and 3), each with its eco variation. Times are
-- in milliseconds, prices in dollars; displacements place the working
-- overlay and the green-points mark relative to the station.

local function base(workingTime, price, patience, setupTime, capacity, relaxation, greenPoints)
  return {
    baseWorkingTime = workingTime, basePrice = price, basePatienceIncrement = patience,
    basePatienceUpkeepIncrement = 0, baseSetupTime = setupTime, baseCapacity = capacity,
    baseRelaxationFactor = relaxation, baseGreenPoints = greenPoints,
    workingOverlayDispX = 0, workingOverlayDispY = -70, gpDispX = 30, gpDispY = -60,
  }
end

-- Level 2 and level 3: faster, dearer, more patience; the eco variation
-- trades a little speed for green points.
local function upgrades(greenPoints)
  return {
    {workingTimeFactor = 0.15, relaxatingFactor = 0.1, priceFactor = 0.2, patienceIncrement = 5,
     patienceUpkeepIncrement = 0, capacityIncrement = 1, greenPointsIncrement = greenPoints,
     eco = {workingTimeFactor = 0.1, greenPointsIncrement = greenPoints + 1, patienceUpkeepIncrement = 0}},
    {workingTimeFactor = 0.3, relaxatingFactor = 0.2, priceFactor = 0.4, patienceIncrement = 10,
     patienceUpkeepIncrement = 0, capacityIncrement = 2, greenPointsIncrement = greenPoints * 2,
     eco = {workingTimeFactor = 0.2, greenPointsIncrement = greenPoints * 2 + 1, patienceUpkeepIncrement = 0}},
  }
end

SetStationConfiguration{
  StationCashRegister = {BaseConfiguration = base(1800, 0, 0, 0, 3, 0, 0), Upgrades = upgrades(0)},
  StationChangingRoomIn = {BaseConfiguration = base(1800, 0, 5, 1000, 3, 0, 0), Upgrades = upgrades(0)},
  StationChangingRoomOut = {BaseConfiguration = base(1800, 0, 5, 0, 1, 0, 0), Upgrades = upgrades(0)},
  StationFoodTable = {BaseConfiguration = base(0, 0, 0, 1000, 3, 0, 0), Upgrades = upgrades(0)},
  StationIncense = {BaseConfiguration = base(5000, 0, 10, 0, 1, 1.2, 0), Upgrades = upgrades(0)},
  StationJacuzzi = {BaseConfiguration = base(3000, 18, 15, 2500, 1, 0, 2), Upgrades = upgrades(1)},
  StationMassageTable = {BaseConfiguration = base(2000, 25, 15, 0, 1, 0, 1), Upgrades = upgrades(1)},
  StationRadio = {BaseConfiguration = base(5000, 0, 10, 0, 1, 1.2, 0), Upgrades = upgrades(0)},
  StationShiatsuMat = {BaseConfiguration = base(1800, 15, 10, 0, 1, 0, 1), Upgrades = upgrades(1)},
  StationShower = {BaseConfiguration = base(1800, 0, 10, 0, 1, 0, 2), Upgrades = upgrades(1)},
  StationTreatmentChair = {BaseConfiguration = base(1800, 12, 10, 0, 1, 0, 1), Upgrades = upgrades(1)},
  StationTreatmentTable = {BaseConfiguration = base(1800, 20, 10, 1000, 1, 0, 1), Upgrades = upgrades(1)},
  StationTanningBed = {BaseConfiguration = base(4000, 22, 10, 0, 1, 0, 1), Upgrades = upgrades(1)},
  StationStoneMassage = {BaseConfiguration = base(3000, 28, 15, 0, 1, 0, 2), Upgrades = upgrades(1),
                         xPotContainerPosition = 60, yPotContainerPosition = -40},
  StationAngelCaller = {BaseConfiguration = base(0, 0, 0, 0, 1, 1.5, 0), Upgrades = upgrades(0)},
}
