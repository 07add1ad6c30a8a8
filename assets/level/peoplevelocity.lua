-- Walking velocities in pixels per second, {x = horizontal, y = vertical}.
-- Workers are set per level; a worker left out walks at 300 x 300. The
-- customer kinds keep these values for the rest of the program; a kind left
-- out keeps its last one (200 x 200 at first), a missing x or y reads 200.

SetWorkersVelocity{
  Veza = {x = 320, y = 260},
  Janitor = {x = 280, y = 240},
  FoodHelper = {x = 300, y = 260},
  MassageHelper = {x = 300, y = 260},
}

SetCustomersVelocity{
  CustomerSurfer = {x = 230, y = 190},
  CustomerTouristWoman = {x = 190, y = 160},
  CustomerTouristMan = {x = 200, y = 170},
  CustomerMime = {x = 210, y = 180},
  CustomerBallerina = {x = 240, y = 200},
  CustomerCowBoy = {x = 200, y = 170},
  CustomerTeenager = {x = 250, y = 210},
  CustomerFootballPlayer = {x = 260, y = 220},
  CustomerGeek = {x = 180, y = 150},
  CustomerElegantLady = {x = 170, y = 140},
  CustomerRapperGuy = {x = 220, y = 180},
  CustomerRapperGirl = {x = 220, y = 180},
  CustomerGothicGirl = {x = 190, y = 160},
  CustomerTattooGuy = {x = 210, y = 170},
}
