#include "trip/catalog.h"

#include <array>

namespace hd {

namespace {

// In the order of their kinds; each takes the next kind no fish has.
constexpr CatchKind kTrash[kTrashKinds] = {
    {"Old Cans", 0, -1, 0, "OldCans"},
    {"Old boots", 0, -1, 0, "OldBoots"},
    {"Old plastic bag", 0, -1, 0, "PlasticBag"},
    {"Rotten Seaweed", 0, -1, 0, "RottenSeaweed"},
    {"Bottle Message", 0, -1, 0, "BottleMessage"},
};

// The fish at their kinds, the trash in the kinds between.
constexpr std::array<CatchKind, kCatchKinds> kKinds = [] {
  std::array<CatchKind, kCatchKinds> k{};
  std::array<bool, kCatchKinds> taken{};
  for (const FishRecord& f : kFishRecords) {
    const auto at = static_cast<std::size_t>(f.kind);
    // Two fish on one kind, or a kind past the end, is no constant: the build stops here.
    if (f.kind < 0 || f.kind >= kCatchKinds || taken[at]) throw "fish kinds must be distinct and below kCatchKinds";
    k[at] = {f.name, f.number, f.starGrade, f.scoreFactor, f.stem};
    taken[at] = true;
  }
  std::size_t trash = 0;
  for (std::size_t i = 0; i < k.size(); ++i)
    if (!taken[i]) k[i] = kTrash[trash++];
  return k;
}();

// Grades 1 to 4 share column 1, and 5, 6 and 7 map to columns 2, 3 and 4. The caller must have
// checked that the grade lies in 0..7.
constexpr int gradeColumn(int grade) { return grade == 0 ? 0 : grade <= 4 ? 1 : grade - 3; }

}  // namespace

const CatchKind& catchKind(int x) { return kKinds[static_cast<std::size_t>(validCatchKind(x) ? x : 0)]; }

int firstDeepKind() {
  static constexpr int kFirst = [] {
    int last = -1;
    for (int i = 0; i < kCatchKinds; ++i)
      if (kKinds[static_cast<std::size_t>(i)].species == 0) last = i;
    return last + 1;
  }();
  return kFirst;
}

std::optional<WeightRange> weightRange(int x, int grade, int rod) {
  if (!isFishKind(x) || grade < 0 || grade > 7 || (rod != 0 && rod != 1)) return std::nullopt;
  const int col = gradeColumn(grade);
  WeightRange r = fishRecord(catchKind(x).species).weights[static_cast<std::size_t>(col)];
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
