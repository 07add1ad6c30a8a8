-- Where a customer of a kind is drawn at a station of a kind: a list of
-- {station kind, x, y} per customer kind, offsets from the station's spot
-- as fractions of the customer's body picture (y up).
-- Station kinds: 0 waiting chair, 2 treatment chair, 3 massage table,
-- 4 shiatsu mat, 5 treatment table, 6 shower, 7 jacuzzi, 9 stone massage,
-- 10 tanning bed, 11 cash register, 12 queue place, 13 food table.

local seated = {{0, 0, -0.12}, {2, 0, -0.16}, {7, 0, -0.08}, {13, 0, -0.1}}
local lying = {{3, 0, -0.2}, {4, 0, -0.06}, {5, 0, -0.2}, {9, 0, -0.18}, {10, 0, -0.14}}
local standing = {{6, 0, 0}, {11, 0, 0}, {12, 0, 0}}

-- The lists joined; a later entry for a station kind wins.
local function offsets(lists)
  local all = {}
  for i = 1, table.getn(lists) do
    for j = 1, table.getn(lists[i]) do table.insert(all, lists[i][j]) end
  end
  return all
end

local common = offsets{seated, lying, standing}

SetCustomerStationOffset{
  CustomerSurfer = common,
  CustomerTouristWoman = common,
  CustomerTouristMan = common,
  CustomerMime = common,
  CustomerBallerina = offsets{seated, lying, standing, {{4, 0, -0.1}}},
  CustomerCowBoy = offsets{seated, lying, standing, {{0, 0.04, -0.14}}},
  CustomerTeenager = common,
  CustomerFootballPlayer = offsets{seated, lying, standing, {{3, 0, -0.24}}},
  CustomerGeek = common,
  CustomerElegantLady = offsets{seated, lying, standing, {{0, 0, -0.1}}},
  CustomerRapperGuy = common,
  CustomerRapperGirl = common,
  CustomerGothicGirl = common,
  CustomerTattooGuy = common,
}
