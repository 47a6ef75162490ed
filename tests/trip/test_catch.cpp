// What a landing brings: the catch kind, its weight and score, the
// collection records and the catch card.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "support/trip.h"
#include "trip/catalog.h"
#include "trip/player.h"
#include "trip/reel.h"

namespace hd::testing {
namespace {

// Drives the catch from the draw of its kind, through its weighing, to the card that shows it. The
// tests fix outcomes by rigging the world's random source, which reports a value outside the asked
// range through onBadRig, and by writing grade and kind straight into the shared World. They then
// call DrawCatch or DescribeCatch, or run a frame so the card reads that state, and compare World
// fields, saved prefs and scene objects. Rigging must come before the call that draws.
struct KindCase {
  int grade;
  bool secondDraw;   // draws y first
  std::set<int> y1;  // kinds when y = 1 (or the only set)
  std::set<int> y0;  // kinds when y = 0
};

// Every kind a grade may give is accepted by the draw, the neighbours are not.
TEST(CatchKind, EachGradeDrawsFromItsKinds) {
  // Grades 0 to 2 make one draw, so their second set stays empty. From grade 3 on, y picks the set
  // first: grade 6 gives 10 or 11 when y is 1, but 1 to 4 when y is 0.
  const KindCase cases[] = {
      {0, false, {0, 1, 2, 3, 4}, {}},       {1, false, {0, 1, 2, 3}, {}},
      {2, false, {1, 2, 3, 4}, {}},          {3, true, {0, 1, 2}, {5, 6, 7, 8, 9}},
      {4, true, {0, 1, 2}, {5, 6, 7, 8, 9}}, {5, true, {1, 2, 3, 4}, {0, 1, 2, 3}},
      {6, true, {10, 11}, {1, 2, 3, 4}},     {7, true, {10, 11}, {1, 2, 3, 4}},
  };
  for (const KindCase& c : cases) {
    // The -1 means that no y is drawn; it falls to y1 below, since only y == 0 selects y0.
    for (const int y : c.secondDraw ? std::vector<int>{1, 0} : std::vector<int>{-1}) {
      const std::set<int>& kinds = y == 0 ? c.y0 : c.y1;
      // Runs one past both ends of the kinds 0 to 11, so -1 and 12 belong to no set and must be
      // refused for every grade.
      for (int x = -1; x <= 12; ++x) {
        SCOPED_TRACE(::testing::Message() << "grade " << c.grade << " y " << y << " x " << x);
        World w;
        int bad = 0;
        w.random.onBadRig = [&](const std::string&) { ++bad; };
        // Rigged in the order of the draws, y before x; swapped, the kind would be offered to the
        // y draw.
        if (y >= 0) w.random.rig(y);
        w.random.rig(x);
        ASSERT_TRUE(SpinClick::DrawCatch(w, c.grade));
        // Both y values are acceptable, so the one report expected can only come from x.
        EXPECT_EQ(bad, kinds.count(x) ? 0 : 1);
        if (!bad) {
          EXPECT_EQ(w.SpinClick.x, x);
          if (y >= 0) {
            EXPECT_EQ(w.SpinClick.y, y);
          }
        }
      }
    }
  }
  World w;
  w.SpinClick.x = 7;
  // Grade 8 is past the last one: the draw must return false and leave the 7 set above untouched.
  EXPECT_FALSE(SpinClick::DrawCatch(w, 8));
  EXPECT_EQ(w.SpinClick.x, 7);
}

struct WeightCase {
  int x, grade, rod;
  // Ranges depend on kind, grade and rod. Kind 1 at grade 6 takes up to 3999 with rod 0 and up to
  // 4499 with rod 1, while kind 0 at grade 6 still refuses 4000 with rod 1.
  int grams;  // the rigged weight
  bool fits;  // inside the table's range
  // Whole tens of grams times a factor of the kind, with the remainder dropped first: 999 g of
  // kind 4 is 99 * 5 = 495, not 499.
  int score;
  int level;
};

TEST(CatchWeight, WeightRangesScoresAndRecordLevels) {
  const WeightCase cases[] = {
      {0, 1, 0, 999, true, 99, 1},        {0, 1, 0, 100, true, 10, 1},        {4, 2, 1, 999, true, 495, 1},
      {4, 2, 1, 1000, false, 0, 0},       {3, 4, 0, 99, false, 0, 0},         {2, 0, 0, 1999, true, 199 * 3, 1},
      {2, 0, 1, 2499, true, 249 * 3, 1},  {1, 6, 0, 3999, true, 399 * 2, 2},  {1, 6, 0, 4000, false, 0, 0},
      {1, 6, 1, 4499, true, 449 * 2, 2},  {1, 6, 1, 4500, false, 0, 0},       {0, 6, 1, 3999, true, 399, 2},
      {0, 6, 1, 4000, false, 0, 0},       {10, 5, 0, 2999, true, 299 * 6, 1}, {11, 6, 0, 3499, true, 349 * 6, 2},
      {11, 7, 1, 2499, true, 249 * 6, 1}, {0, 7, 0, 2000, true, 200, 2},      {4, 5, 1, 3499, true, 349 * 5, 2},
  };
  for (const WeightCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "x " << c.x << " grade " << c.grade << " rod " << c.rod << " w " << c.grams);
    // A new trip for each row, because records only rise: the 100 g row would otherwise still find
    // the 999 g record of the same kind.
    Trip t({.rod = c.rod});
    t.start();
    World& w = t.world();
    int bad = 0;
    w.random.onBadRig = [&](const std::string&) { ++bad; };
    w.SpinClick.x = c.x;
    w.HookClick.xx = c.grade;
    w.random.rig(c.grams);
    t.object("Angler").get<Player>()->DescribeCatch();
    EXPECT_EQ(bad, c.fits ? 0 : 1);
    // A refused weight is checked only for its report; the score and level in such rows are never
    // read.
    if (!c.fits) continue;
    const int species = catchKind(c.x).species;
    EXPECT_EQ(w.Player.FishName, species - 1);
    EXPECT_EQ(w.Player.FishWeight, c.grams);
    EXPECT_EQ(w.Player.GetTypefish, c.grams);
    EXPECT_EQ(w.Player.FishScore, c.score);
    EXPECT_EQ(fishLevel(w, species), c.level);
    // Written at once, before any decision.
    EXPECT_EQ(w.prefs.getInt(fishLevelKey(species), -1), c.level);
    // The default of -1 matches no expected weight, so a key that was never written fails here.
    EXPECT_EQ(w.prefs.getInt(fishWeightKey(species), -1), c.grams);
  }
}

TEST(CatchWeight, RecordsOnlyRise) {
  Trip t;
  t.start();
  World& w = t.world();
  Player& angler = *t.object("Angler").get<Player>();
  // Uses the one trip throughout, so each landing meets the records left by those before it.
  auto land = [&](int grade, int grams) {
    w.SpinClick.x = 2;  // Moses Perch, species 3
    w.HookClick.xx = grade;
    w.random.rig(grams);
    angler.DescribeCatch();
  };
  land(5, 2500);  // star grade: level 2
  EXPECT_EQ(w.Collection.Fish3Number, 2);
  EXPECT_EQ(w.Collection.Fish3Weight, 2500);
  // Marks the saved copies with 11, which differs from the records in memory, so that any write by
  // a later landing shows.
  w.prefs.setInt("Fish3Weight", 11);
  w.prefs.setInt("Fish3Number", 11);
  land(1, 900);  // plain and lighter: neither record changes nor is written
  EXPECT_EQ(w.Collection.Fish3Number, 2);
  EXPECT_EQ(w.Collection.Fish3Weight, 2500);
  EXPECT_EQ(w.prefs.getInt("Fish3Weight", 0), 11);
  EXPECT_EQ(w.prefs.getInt("Fish3Number", 0), 11);
  // Heavier than the 900 g before it, but still under the 2500 g record.
  land(0, 1999);  // heavier is no record either
  land(6, 3600);
  EXPECT_EQ(w.Collection.Fish3Weight, 3600);
  EXPECT_EQ(w.prefs.getInt("Fish3Weight", 0), 3600);
  // The weight record rose and was saved, but level 2 only equals the one held, so the mark
  // survives.
  EXPECT_EQ(w.prefs.getInt("Fish3Number", 0), 11);

  // Trash keeps the raw weight of the fish before.
  w.SpinClick.x = 8;
  angler.DescribeCatch();
  EXPECT_EQ(w.Player.FishName, 8);
  EXPECT_EQ(w.Player.FishWeight, 0);
  EXPECT_EQ(w.Player.FishScore, 0);
  EXPECT_EQ(w.Player.GetTypefish, 3600);
}

struct CardCase {
  int x, grade;
  const char* title;
  bool star;
  const char* line;
};

TEST(CatchCard, ShowsNameStarAndWeight) {
  const CardCase cases[] = {
      {10, 5, "Sturgeon", false, "Weight 2.35 kg"},
      {10, 6, "Sturgeon \u2605", true, "Weight 2.35 kg"},
      {3, 6, "Red snapper", false, "Weight 2.35 kg"},
      {3, 7, "Red snapper", false, "Weight 2.35 kg"},
      {0, 5, "Red fish \u2605", true, "Weight 2.35 kg"},
      {9, 5, "Message in a bottle", true, "Please put it in the trash."},
  };
  for (const CardCase& c : cases) {
    SCOPED_TRACE(c.title);
    Trip t;
    t.start();
    World& w = t.world();
    // Starting lit also makes the rows without a star prove that the card switches it off.
    SetActive(&t.object("Star"), true);  // trash leaves the star as it was
    w.SpinClick.x = c.x;
    w.HookClick.xx = c.grade;
    w.Player.FishWeight = 2350;
    w.Player.FishWeighed = 1;
    // Only the Sturgeon beat its record.
    w.Player.FishNewRecord = c.x == 10 ? 1 : 0;
    t.engine().frame();
    EXPECT_EQ(t.object("TypefishText").label->text(), c.title);
    EXPECT_EQ(t.object("FishText").label->text(), c.line);
    EXPECT_EQ(t.object("Star").activeSelf(), c.star);
    for (int i = 0; i < kCatchKinds; ++i)
      EXPECT_EQ(t.object("FishIcon[" + std::to_string(i) + "]").activeSelf(), i == c.x);
    EXPECT_EQ(t.object("Newrecord").activeSelf(), c.x == 10);
  }
}

// The card is dressed again only when what it shows changes: within one trip,
// each change of the kind, grade, weighing, weight or record shows at once.
TEST(CatchCard, FollowsEveryChangeWithinATrip) {
  struct Step {
    const char* what;
    int x, grade, weighed, grams, record;
    const char* title;
    const char* line;
    bool star, badge;
  };
  // Order matters, as each row starts from what the last one left. The trash row expects a lit
  // star only because the star grade row lit it, and it hides the badge although record is still
  // 1.
  const Step steps[] = {
      {"on its way", 10, 5, 0, 0, 0, "Sturgeon", "Weighing...", false, false},
      {"weighed", 10, 5, 1, 2350, 0, "Sturgeon", "Weight 2.35 kg", false, false},
      {"a record after all", 10, 5, 1, 2350, 1, "Sturgeon", "Weight 2.35 kg", false, true},
      {"heavier", 10, 5, 1, 2360, 1, "Sturgeon", "Weight 2.36 kg", false, true},
      {"star grade", 10, 6, 1, 2360, 1, "Sturgeon \u2605", "Weight 2.36 kg", true, true},
      {"trash", 9, 6, 1, 2360, 1, "Message in a bottle", "Please put it in the trash.", true, false},
      {"the same fish again", 10, 6, 1, 2360, 1, "Sturgeon \u2605", "Weight 2.36 kg", true, true},
      {"next cast, same kind", 10, 6, 0, 2360, 0, "Sturgeon \u2605", "Weighing...", true, false},
      {"another kind", 3, 6, 0, 2360, 0, "Red snapper", "Weighing...", false, false},
  };
  // One trip for all the steps; a fresh one per row would dress the card anew and hide a missed
  // change.
  Trip t;
  t.start();
  World& w = t.world();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    w.SpinClick.x = s.x;
    w.HookClick.xx = s.grade;
    w.Player.FishWeighed = s.weighed;
    w.Player.FishWeight = s.grams;
    w.Player.FishNewRecord = s.record;
    for (int frame = 0; frame < 2; ++frame) {  // and it stays so
      t.engine().frame();
      EXPECT_EQ(t.object("TypefishText").label->text(), s.title);
      EXPECT_EQ(t.object("FishText").label->text(), s.line);
      EXPECT_EQ(t.object("Star").activeSelf(), s.star);
      EXPECT_EQ(t.object("Newrecord").activeSelf(), s.badge);
      for (int i = 0; i < kCatchKinds; ++i)
        EXPECT_EQ(t.object("FishIcon[" + std::to_string(i) + "]").activeSelf(), i == s.x);
    }
  }
}

// The badge compares this fish with the record as it stood before the catch;
// the weighing itself raises the record.
TEST(CatchCard, NewRecordAgainstTheRecordBeforeThisCatch) {
  struct Case {
    int recordBefore, grams;
    bool badge;
  };
  // Only a strictly heavier fish earns the badge: 2350 beats 2349 and an empty record of 0, but
  // not an equal 2350.
  const Case cases[] = {{2349, 2350, true}, {0, 2350, true}, {2350, 2350, false}, {2900, 2350, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.recordBefore << " vs " << c.grams);
    Trip t;
    t.start();
    World& w = t.world();
    w.SpinClick.x = 10;  // Sturgeon, species 6
    w.HookClick.xx = 5;
    w.GameController.ChangeRodButton = 3;
    w.Collection.Fish6Weight = c.recordBefore;
    w.random.rig(c.grams);
    t.object("Angler").get<Player>()->DescribeCatch();
    // By now the record already includes this fish, so a comparison made in the frame below would
    // find 2350 against 2350 and lose the badge.
    EXPECT_EQ(w.Collection.Fish6Weight, std::max(c.recordBefore, c.grams));
    t.engine().frame();
    EXPECT_EQ(t.object("Newrecord").activeSelf(), c.badge);
  }
}

}  // namespace
}  // namespace hd::testing
