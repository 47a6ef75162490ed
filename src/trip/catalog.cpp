#include "trip/catalog.h"

#include <array>

namespace hd {

namespace {

constexpr std::array<CatchKind, kCatchKinds> kKinds{{
    {"RedFish", 1, 5, 1, "Fish1"},
    {"Green Jobfish", 2, 5, 2, "Fish2"},
    {"Moses Perch", 3, 5, 3, "Fish3"},
    {"Red Snapper", 4, 5, 4, "Fish4"},
    {"Spinefoot", 5, 5, 5, "Fish5"},
    {"Old Cans", 0, -1, 0, "OldCans"},
    {"Old boots", 0, -1, 0, "OldBoots"},
    {"Old plastic bag", 0, -1, 0, "PlasticBag"},
    {"Rotten Seaweed", 0, -1, 0, "RottenSeaweed"},
    {"Bottle Message", 0, -1, 0, "BottleMessage"},
    {"Sturgeon", 6, 6, 6, "Fish6"},
    {"Flounter", 7, 6, 6, "Fish7"},
}};

// Standard-rod ranges by species, in the grade columns 0, 1..4, 5, 6, 7.
// The upgraded rod adds 500 g to every column except 1..4.
struct WeightRow {
  std::array<WeightRange, 5> cols;
};
constexpr WeightRange kSmall{100, 1000, false};
constexpr WeightRange kPlain{1000, 2000, false};
constexpr std::array<WeightRow, kSpecies> kWeights{{
    {{kPlain, kSmall, {2000, 3000, true}, {3000, 3500, true}, {2000, 2500, true}}},
    {{kPlain, kSmall, {2000, 3000, true}, {3500, 4000, true}, {2000, 2500, true}}},
    {{kPlain, kSmall, {2000, 3000, true}, {3500, 4000, true}, {3000, 3500, true}}},
    {{kPlain, kSmall, {2000, 3000, true}, {3500, 4000, true}, {3000, 3500, true}}},
    {{kPlain, kSmall, {2000, 3000, true}, {3500, 4000, true}, {3000, 3500, true}}},
    {{kPlain, kSmall, {2000, 3000, false}, {3000, 3500, true}, kPlain}},
    {{kPlain, kSmall, {2000, 3000, false}, {3000, 3500, true}, kPlain}},
}};

constexpr int gradeColumn(int grade) { return grade == 0 ? 0 : grade <= 4 ? 1 : grade - 3; }

std::size_t speciesIndex(int species) {
  return static_cast<std::size_t>(species >= 1 && species <= kSpecies ? species - 1 : 0);
}

}  // namespace

const CatchKind& catchKind(int x) { return kKinds[static_cast<std::size_t>(validCatchKind(x) ? x : 0)]; }

std::optional<WeightRange> weightRange(int x, int grade, int rod) {
  if (!isFishKind(x) || grade < 0 || grade > 7 || (rod != 0 && rod != 1)) return std::nullopt;
  const int col = gradeColumn(grade);
  WeightRange r = kWeights[speciesIndex(catchKind(x).species)].cols[static_cast<std::size_t>(col)];
  if (rod == 1 && col != 1) {
    r.lo += 500;
    r.hi += 500;
  }
  return r;
}

std::string_view failureText(int cause) {
  switch (cause) {
    case kMissedBite:
      return "trip.fail.missed_bite";
    case kGotAway:
      return "trip.fail.got_away";
    case kLineBroke:
      return "trip.fail.line_broke";
    default:
      return {};
  }
}

}  // namespace hd
