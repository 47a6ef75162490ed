/*
 * Runs the four cat surveys through their whole life: OkSurvey takes the food, sets a flag, starts
 * a day counter and draws items into slots; days raise the counter; Pickup1 turns the slots into
 * items and clears the survey. State lives in world().DataSave and HomeController.Food, which
 * outlast a scene load, so tests write it directly and call load() to see what a starting scene
 * makes of it. What the player sees is read from the active flags of named objects.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "diving/diving_script.h"
#include "home/home_controller.h"
#include "state/world.h"
#include "support/game_harness.h"

namespace hd {
namespace {

using Counter = int DataSaveRecord::*;

// Pointers to members let the tests loop over slots that are separate fields in the record, and
// apply the same slot to the world's record or to an expected one.
constexpr std::array<Counter, 5> kSeaSlots = {&DataSaveRecord::PickupRandom1, &DataSaveRecord::PickupRandom2,
                                              &DataSaveRecord::PickupRandom3, &DataSaveRecord::PickupRandom4,
                                              &DataSaveRecord::PickupRandom5};
constexpr std::array<Counter, 5> kDigSlots = {&DataSaveRecord::PickupDigRandom1, &DataSaveRecord::PickupDigRandom2,
                                              &DataSaveRecord::PickupDigRandom3, &DataSaveRecord::PickupDigRandom4,
                                              &DataSaveRecord::PickupDigRandom5};
// Ordered by survey number, so the flag of survey n is at index n - 1.
constexpr std::array<Counter, 4> kFlags = {&DataSaveRecord::Survey1, &DataSaveRecord::Survey2, &DataSaveRecord::Survey3,
                                           &DataSaveRecord::Survey4};

// What each survey is, as the player sees it.
struct SurveyCase {
  int survey;
  int cost;
  // Surveys 1 and 3 share Diving1Day, and 2 and 4 share Diving2Day. That works because one survey
  // runs at a time.
  Counter counter;
  // The counter value at which the survey can be collected. The counter starts at 1, not 0, so a
  // value of 2 means one day has to pass.
  int ready;
  int slots;
  // Picks the sea or dig side: which slot fields are used, and which icon groups show them.
  bool diving;
  const char* cat;
  const char* bar;
  const char* pickupButton;
  const char* popup;
  const char* costFlash;
};
// Rows must stay in survey order, since tests look them up as kCases[survey - 1].
const SurveyCase kCases[] = {
    {1, 5, &DataSaveRecord::Diving1Day, 2, 3, true, "CatDivingUI1", "DelayDivingBar1", "PickupButton1", "PopupGetItem",
     "IconMinus5"},
    {2, 10, &DataSaveRecord::Diving2Day, 3, 5, true, "CatDivingUI2", "DelayDivingBar2", "PickupButton2", "PopupGetItem",
     "IconMinus10"},
    {3, 5, &DataSaveRecord::Diving1Day, 2, 3, false, "CatDigUI1", "DelayDigBar1", "PickupButton3", "PopupGetItemDig",
     "IconDigMinus5"},
    {4, 10, &DataSaveRecord::Diving2Day, 3, 5, false, "CatDigUI2", "DelayDigBar2", "PickupButton4", "PopupGetItemDig",
     "IconDigMinus10"},
};
// Every DataSave field in which `got` differs from `want`, as "name: got != want".
std::vector<std::string> differences(World& w, const DataSaveRecord& got, const DataSaveRecord& want) {
  std::vector<std::string> out;
  // Offsets are measured inside the world's own record and then applied to both arguments. This
  // holds for any two records because all three have the same type, so neither argument has to be
  // the one in the world.
  const char* base = reinterpret_cast<const char*>(&w.DataSave);
  for (const WorldField& f : World::fields()) {
    // Fields of other owners, and DataSave fields that are not ints, are skipped; reading those as
    // an int below would be wrong.
    if (f.owner != "DataSave" || f.kind != ValueKind::Int) continue;
    const auto offset = static_cast<const char*>(f.addr(w)) - base;
    int a = 0, b = 0;
    std::memcpy(&a, reinterpret_cast<const char*>(&got) + offset, sizeof a);
    std::memcpy(&b, reinterpret_cast<const char*>(&want) + offset, sizeof b);
    if (a != b) out.push_back(std::string(f.name) + ": " + std::to_string(a) + " != " + std::to_string(b));
  }
  return out;
}

const char* const kSurveyButtons[] = {"SurveyButton1", "SurveyButton2", "SurveyButton3", "SurveyButton4"};

class DivingTest : public ::testing::Test, public testing::GameHarness {
 protected:
  void SetUp() override { load(); }

  // Enters Home anew and takes d_ from the scene just loaded. Tests also call it midway, after
  // changing the record, to exercise what the script does at scene start.
  void load() {
    // Past the welcome: its card takes every tap while it shows.
    world().prefs.setInt("FirstHome", 1);
    enterScene("Home");
    d_ = &controller<DivingScript>();
  }

  // Shown by its own flag (its panel may be closed).
  bool shown(const std::string& name) { return object(name).activeSelf(); }
  std::array<Counter, 5> slotsOf(const SurveyCase& c) { return c.diving ? kSeaSlots : kDigSlots; }
  // The element of a group that is shown, -1 for none, -2 for several.
  int shownIn(const std::string& group, int size) {
    // The first hit stores its index, and a further hit turns it into -2, which then sticks
    // because it no longer equals -1. Elements 1 and 4 both shown therefore give -2.
    int found = -1;
    for (int i = 0; i < size; ++i)
      if (shown(group + "[" + std::to_string(i) + "]")) found = found == -1 ? i : -2;
    return found;
  }
  void callOp(const std::string& name) { call(*d_, name); }

  DivingScript* d_ = nullptr;
};

TEST_F(DivingTest, CommissioningWithExactlyTheCostStartsTheSurvey) {
  for (const SurveyCase& c : kCases) {
    SCOPED_TRACE("survey " + std::to_string(c.survey));
    // The survey started for the previous row is still running and would block this one, so the
    // record is emptied before the scene is loaded.
    world().DataSave = DataSaveRecord{};
    load();
    // The boundary case: food equal to the cost is enough and leaves nothing.
    world().HomeController.Food = c.cost;
    d_->OkSurvey(c.survey);
    EXPECT_EQ(world().HomeController.Food, 0);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(world().DataSave.*kFlags[static_cast<std::size_t>(i)], i + 1 == c.survey ? 1 : 0);
    // The starting value of 1 is what the ready values in the table count from.
    EXPECT_EQ(world().DataSave.*c.counter, 1);
    EXPECT_EQ(world().DataSave.GetItem, 1);
    EXPECT_TRUE(shown(c.cat));
    EXPECT_TRUE(shown(c.bar));
    EXPECT_FALSE(shown(c.pickupButton));
    for (const char* b : kSurveyButtons) EXPECT_FALSE(shown(b)) << b;
    EXPECT_TRUE(shown(c.costFlash));
    engine().frames(50);  // under a second
    EXPECT_TRUE(shown(c.costFlash));
    // That makes 62 frames in total, so the flash has to end somewhere after frame 50 and by frame
    // 62.
    engine().frames(12);
    EXPECT_FALSE(shown(c.costFlash));
    // Still away, so the buttons stay hidden.
    for (const char* b : kSurveyButtons) EXPECT_FALSE(shown(b)) << b;
  }
}

TEST_F(DivingTest, TooLittleFoodShowsThePopupAndChangesNothing) {
  HomeController* home = engine().findObjectOfType<HomeController>();
  ASSERT_NE(home, nullptr);
  ASSERT_NE(home->CheckMoneyUI, nullptr);
  GameObject& popup = *home->CheckMoneyUI;
  for (const SurveyCase& c : kCases) {
    SCOPED_TRACE("survey " + std::to_string(c.survey));
    // Hidden again for each row, so that a popup left open by the previous one cannot pass for
    // this one's.
    popup.SetActive(false);
    // One short of the price, 4 or 9 food, is the largest amount that must be refused.
    world().HomeController.Food = c.cost - 1;
    d_->OkSurvey(c.survey);
    EXPECT_TRUE(popup.activeSelf());
    EXPECT_EQ(world().HomeController.Food, c.cost - 1);
    EXPECT_EQ(world().DataSave.GetItem, 0);
    EXPECT_EQ(world().DataSave.*c.counter, 0);
    for (Counter f : kFlags) EXPECT_EQ(world().DataSave.*f, 0);
    // Slots left at 0 show that a refused survey stores no draws either.
    for (Counter s : slotsOf(c)) EXPECT_EQ(world().DataSave.*s, 0);
    EXPECT_FALSE(shown(c.costFlash));
  }
}

TEST_F(DivingTest, RiggedDrawsLandInTheirSlots) {
  struct Rigged {
    int survey;
    std::vector<int> draws;    // what the random source returns, in slot order
    std::array<int, 5> slots;  // what the slots then hold
  };
  // A draw lands as its value plus 1, except in the last two slots of survey 2, where 4 is added.
  // For survey 2 the draws 0, 8, 4, 0, 5 become 1, 9, 5, 4, 9.
  const Rigged cases[] = {
      {1, {0, 5, 3}, {1, 6, 4, 0, 0}},
      {2, {0, 8, 4, 0, 5}, {1, 9, 5, 4, 9}},
      {3, {5, 0, 2}, {6, 1, 3, 0, 0}},
      {4, {0, 1, 2, 3, 5}, {1, 2, 3, 4, 6}},
  };
  for (const Rigged& r : cases) {
    SCOPED_TRACE("survey " + std::to_string(r.survey));
    load();
    const SurveyCase& c = kCases[r.survey - 1];
    for (int v : r.draws) world().random.rig(v);
    world().HomeController.Food = 100;
    d_->OkSurvey(r.survey);
    // Nothing may be left over: a survey takes one draw per slot it fills, three or five, and no
    // fewer.
    EXPECT_EQ(world().random.riggedLeft(), 0u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(world().DataSave.*slotsOf(c)[i], r.slots[i]) << "slot " << i + 1;
    // Ends the survey so the next row can start, because load() keeps the record. Despite its
    // number, Pickup1 collects whichever survey is running.
    d_->Pickup1();
  }
}

TEST_F(DivingTest, SeededDrawsCoverExactlyTheirRanges) {
  // Per survey and slot, the items a slot can hold.
  struct Range {
    int survey;
    std::array<std::pair<int, int>, 5> slots;  // inclusive; {0, 0} for an unused slot
  };
  // Survey 2 alone has uneven slots: its first three hold 1 to 9 and its last two 4 to 9.
  const Range ranges[] = {
      {1, {{{1, 6}, {1, 6}, {1, 6}, {0, 0}, {0, 0}}}},
      {2, {{{1, 9}, {1, 9}, {1, 9}, {4, 9}, {4, 9}}}},
      {3, {{{1, 6}, {1, 6}, {1, 6}, {0, 0}, {0, 0}}}},
      {4, {{{1, 6}, {1, 6}, {1, 6}, {1, 6}, {1, 6}}}},
  };
  for (const Range& r : ranges) {
    SCOPED_TRACE("survey " + std::to_string(r.survey));
    const SurveyCase& c = kCases[r.survey - 1];
    std::array<std::set<int>, 5> seen;
    // Many rounds are needed because the comparison below wants each value of a range, up to nine,
    // to turn up at least once.
    for (int round = 0; round < 300; ++round) {
      // Each start spends the whole cost, so the food is refilled every round.
      world().HomeController.Food = c.cost;
      d_->OkSurvey(r.survey);
      for (std::size_t i = 0; i < 5; ++i) seen[i].insert(world().DataSave.*slotsOf(c)[i]);
      d_->Pickup1();
    }
    for (std::size_t i = 0; i < 5; ++i) {
      std::set<int> expected;
      for (int v = r.slots[i].first; v <= r.slots[i].second; ++v) expected.insert(v);
      // Comparing whole sets catches both a value outside the range and one that is not drawn. An
      // unused slot must have held 0 in every round.
      EXPECT_EQ(seen[i], expected) << "slot " << i + 1;
    }
  }
}

TEST_F(DivingTest, CollectingGrantsOneItemPerFilledSlot) {
  struct Grant {
    int survey;
    std::array<int, 5> slots;
    std::vector<std::pair<Counter, int>> gains;  // every counter that changes
  };
  // Slots 2, 2, 5 of survey 1 give two shrimp and one mussel, while a slot of 0 gives nothing.
  // Equal items add up, as the five boards of the last row show.
  const Grant cases[] = {
      {1, {2, 2, 5, 0, 0}, {{&DataSaveRecord::ShrimpNumber, 2}, {&DataSaveRecord::MusselsNumber, 1}}},
      {2,
       {1, 3, 9, 7, 8},
       {{&DataSaveRecord::SeaweedNumber, 1},
        {&DataSaveRecord::SeaUrchinNumber, 1},
        {&DataSaveRecord::CrabNumber, 1},
        {&DataSaveRecord::TentacledSquidNumber, 1},
        {&DataSaveRecord::SquidNumber, 1}}},
      {2, {4, 4, 4, 6, 6}, {{&DataSaveRecord::ShellfishNumber, 3}, {&DataSaveRecord::ScallopNumber, 2}}},
      {3, {3, 0, 3, 0, 0}, {{&DataSaveRecord::StoneNumber, 2}}},
      {4,
       {1, 1, 2, 4, 5},
       {{&DataSaveRecord::IronOreNumber, 2},
        {&DataSaveRecord::CopperOreNumber, 1},
        {&DataSaveRecord::GoldOreNumber, 1},
        {&DataSaveRecord::LogWoodNumber, 1}}},
      {4, {6, 6, 6, 6, 6}, {{&DataSaveRecord::WoodBoardNumber, 5}}},
  };
  for (const Grant& g : cases) {
    SCOPED_TRACE("survey " + std::to_string(g.survey));
    load();
    const SurveyCase& c = kCases[g.survey - 1];
    // The running survey is written by hand instead of started with OkSurvey, so no food or random
    // draws are involved and the slots hold just what the row says.
    world().DataSave = DataSaveRecord{};
    world().DataSave.*kFlags[static_cast<std::size_t>(g.survey - 1)] = 1;
    world().DataSave.GetItem = 1;
    world().DataSave.*c.counter = c.ready;
    for (std::size_t i = 0; i < 5; ++i) world().DataSave.*slotsOf(c)[i] = g.slots[i];
    // Starts from an empty record, so a flag, counter or slot that Pickup1 fails to clear shows up
    // as a difference.
    DataSaveRecord expected{};
    for (auto [counter, n] : g.gains) expected.*counter += n;
    expected.FirstDive = 1;

    d_->Pickup1();

    // Everything else, the survey included, is back to empty.
    EXPECT_EQ(differences(world(), world().DataSave, expected), std::vector<std::string>{});
    // The flash of each filled slot shows its item, then the whole group goes.
    const std::string flash = c.diving ? "GetSet" : "GetDigSet";
    const int groupSize = c.diving ? 13 : 6;
    // Item v is element v - 1 of its group. An empty slot gives 0 - 1 = -1, which is also what
    // shownIn returns when nothing is shown.
    for (std::size_t i = 0; i < 5; ++i)
      EXPECT_EQ(shownIn(flash + std::to_string(i + 1), groupSize), g.slots[i] - 1) << "slot " << i + 1;
    frames(32);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(shownIn(flash + std::to_string(i + 1), groupSize), -1);
  }
}

TEST_F(DivingTest, CollectionClearsTheSurveyAndOffersTheButtonsAgain) {
  for (const SurveyCase& c : kCases) {
    SCOPED_TRACE("survey " + std::to_string(c.survey));
    world().HomeController.Food = c.cost;
    d_->OkSurvey(c.survey);
    // OkSurvey has already set the counter to 1, so adding ready - 1 lands exactly on ready: for
    // survey 2, 1 + 2 = 3.
    world().DataSave.*c.counter += c.ready - 1;  // the days pass
    load();
    frames(1);
    EXPECT_TRUE(shown(c.popup));
    EXPECT_TRUE(shown(c.pickupButton));
    EXPECT_TRUE(shown("CatReadyMark"));
    // The record is not reset between rows, so FirstDive keeps growing and is compared with its
    // value just before the pickup.
    const int dives = world().DataSave.FirstDive;

    d_->Pickup1();
    frames(1);

    EXPECT_EQ(world().DataSave.*kFlags[static_cast<std::size_t>(c.survey - 1)], 0);
    EXPECT_EQ(world().DataSave.*c.counter, 0);
    EXPECT_EQ(world().DataSave.GetItem, 0);
    EXPECT_EQ(world().DataSave.FirstDive, dives + 1);
    // Both sets are checked for every survey, so neither side may keep a leftover.
    for (Counter s : kSeaSlots) EXPECT_EQ(world().DataSave.*s, 0);
    for (Counter s : kDigSlots) EXPECT_EQ(world().DataSave.*s, 0);
    EXPECT_FALSE(shown(c.cat));
    EXPECT_FALSE(shown(c.popup));
    EXPECT_FALSE(shown(c.pickupButton));
    EXPECT_FALSE(shown("CatReadyMark"));
    for (const char* b : kSurveyButtons) EXPECT_TRUE(shown(b)) << b;
  }
}

TEST_F(DivingTest, CounterPastReadyIsClampedAndStaysReady) {
  for (const SurveyCase& c : kCases) {
    // For a ready value of 2 the counters 2, 3 and 22 must all end as 2.
    for (int days : {c.ready, c.ready + 1, c.ready + 20}) {
      SCOPED_TRACE("survey " + std::to_string(c.survey) + ", counter " + std::to_string(days));
      world().DataSave = DataSaveRecord{};
      world().DataSave.*kFlags[static_cast<std::size_t>(c.survey - 1)] = 1;
      world().DataSave.GetItem = 1;
      world().DataSave.*c.counter = days;
      // The clamp is expected from the scene start alone; no frame is run before the checks that
      // follow.
      load();
      EXPECT_EQ(world().DataSave.*c.counter, c.ready);
      EXPECT_TRUE(shown(c.cat));
      EXPECT_TRUE(shown(c.popup));
      EXPECT_TRUE(shown(c.pickupButton));
      EXPECT_FALSE(shown(c.bar));
      // Another day passes while the panel is up: the next frame clamps again.
      world().DataSave.*c.counter += 3;
      frames(1);
      EXPECT_EQ(world().DataSave.*c.counter, c.ready);
      EXPECT_TRUE(shown("CatReadyMark"));
      // A finished survey still blocks new ones until it is collected.
      for (const char* b : kSurveyButtons) EXPECT_FALSE(shown(b)) << b;
    }
  }
}

TEST_F(DivingTest, SurveyStillAwayShowsItsProgress) {
  const SurveyCase& c = kCases[1];
  world().HomeController.Food = c.cost;
  d_->OkSurvey(2);
  // The counter began at 1 and is ready at 3, so 2 is the one value in between.
  world().DataSave.Diving2Day = 2;  // one of two days passed
  load();
  frames(1);
  EXPECT_TRUE(shown(c.bar));
  EXPECT_TRUE(shown(c.cat));
  EXPECT_FALSE(shown(c.popup));
  EXPECT_FALSE(shown(c.pickupButton));
  EXPECT_FALSE(shown("CatReadyMark"));
  for (const char* b : kSurveyButtons) EXPECT_FALSE(shown(b)) << b;
  // Both sliders read 2 although just the dive is running, since surveys 2 and 4 share Diving2Day.
  EXPECT_FLOAT_EQ(object("slider2Diver").slider->value(), 2.0f);
  EXPECT_FLOAT_EQ(object("slider2Dig").slider->value(), 2.0f);
}

// With no flag set, the slot and the counter must stay as they are: no item is granted, and two
// calls raise FirstDive by exactly 2.
TEST_F(DivingTest, PickupWithNothingRunningOnlyRaisesFirstDive) {
  world().HomeController.Food = 7;
  world().DataSave.PickupRandom1 = 2;  // stale slot of no running survey
  world().DataSave.Diving1Day = 4;
  const DataSaveRecord before = world().DataSave;
  d_->Pickup1();
  d_->Pickup1();
  DataSaveRecord want = before;
  want.FirstDive += 2;
  EXPECT_EQ(differences(world(), world().DataSave, want), std::vector<std::string>{});
  EXPECT_EQ(world().HomeController.Food, 7);
}

TEST_F(DivingTest, OnlyOneSurveyRunsAtATime) {
  world().HomeController.Food = 100;
  world().random.rig(1);
  world().random.rig(2);
  world().random.rig(3);
  d_->OkSurvey(1);
  // Survey 1 itself is tried again too. A second start would cost more food or overwrite the
  // slots, so 95 food and the slots 2, 3, 4 show that all four calls did nothing.
  for (int other : {1, 2, 3, 4}) d_->OkSurvey(other);
  EXPECT_EQ(world().HomeController.Food, 95);
  EXPECT_EQ(world().DataSave.Survey1, 1);
  EXPECT_EQ(world().DataSave.Survey2 + world().DataSave.Survey3 + world().DataSave.Survey4, 0);
  EXPECT_EQ(world().DataSave.PickupRandom1, 2);
  EXPECT_EQ(world().DataSave.PickupRandom2, 3);
  EXPECT_EQ(world().DataSave.PickupRandom3, 4);
}

TEST_F(DivingTest, SceneStartShowsThePreviewOfTheStoredPickups) {
  struct Preview {
    int survey;
    std::array<int, 5> slots;
    std::array<int, 5> shownElement;  // per slot, -1 when the slot shows nothing
  };
  // Stored values come back at their index minus 1. The 12 shows nothing although its group has 13
  // elements, and the 7 of survey 4 shows nothing because dig items end at 6.
  const Preview cases[] = {
      {1, {2, 2, 5, 0, 0}, {1, 1, 4, -1, -1}},
      {1, {0, 12, 9, 0, 0}, {-1, -1, 8, -1, -1}},  // out-of-range values show nothing
      {2, {1, 9, 5, 4, 9}, {0, 8, 4, 3, 8}},
      {3, {6, 1, 3, 0, 0}, {5, 0, 2, -1, -1}},
      {4, {1, 2, 3, 7, 6}, {0, 1, 2, -1, 5}},
  };
  for (const Preview& p : cases) {
    SCOPED_TRACE("survey " + std::to_string(p.survey));
    const SurveyCase& c = kCases[p.survey - 1];
    world().DataSave = DataSaveRecord{};
    world().DataSave.*kFlags[static_cast<std::size_t>(p.survey - 1)] = 1;
    world().DataSave.GetItem = 1;
    world().DataSave.*c.counter = c.ready;
    for (std::size_t i = 0; i < 5; ++i) world().DataSave.*slotsOf(c)[i] = p.slots[i];
    load();
    const std::string group = c.diving ? "ItemSet" : "ItemDigSet";
    for (std::size_t i = 0; i < 5; ++i)
      EXPECT_EQ(shownIn(group + std::to_string(i + 1), c.diving ? 13 : 6), p.shownElement[i]) << "slot " << i + 1;
  }
}

TEST_F(DivingTest, EveryPreviewOperationShowsOneIconOfItsSlot) {
  struct Family {
    const char* prefix;
    int items;
    // Can be larger than items: sea groups have 13 elements, but operations for the first 9. The
    // whole group is searched, so a stray icon among the rest is noticed too.
    int groupSize;
  };
  for (const Family& f : {Family{"ItemSet", 9, 13}, Family{"ItemDigSet", 6, 6}}) {
    for (int slot = 1; slot <= 5; ++slot) {
      const std::string group = f.prefix + std::to_string(slot);
      for (int item = 1; item <= f.items; ++item) {
        const std::string op = group + "Case" + std::to_string(item);
        callOp(op);
        // The icon of the previous operation is still on when the next is called, so each must
        // hide the others; two shown icons would give -2.
        EXPECT_EQ(shownIn(group, f.groupSize), item - 1) << op;
      }
    }
  }
  // The lookups just past the last item of each side, and past the fifth slot, must find nothing.
  EXPECT_EQ(d_->classInfo().op("ItemSet1Case10"), nullptr);
  EXPECT_EQ(d_->classInfo().op("ItemDigSet1Case7"), nullptr);
  EXPECT_EQ(d_->classInfo().op("ItemSet6Case1"), nullptr);
}

TEST_F(DivingTest, PanelButtonsOpenAndCloseThePanels) {
  // The panel button clears this flag and the close button sets it again, so it has to start as
  // true for the change to be seen.
  world().HomeController.clickReady = true;
  object("PopupCatchooseUI").SetActive(true);
  ASSERT_TRUE(engine().press(object("CatChooseMining")));
  EXPECT_FALSE(shown("PopupCatchooseUI"));
  EXPECT_TRUE(shown("MiningUI"));
  EXPECT_FALSE(world().HomeController.clickReady);
  ASSERT_TRUE(engine().press(object("MiningCloseButton")));
  EXPECT_FALSE(shown("MiningUI"));
  EXPECT_TRUE(world().HomeController.clickReady);
}

}  // namespace
}  // namespace hd
