/*
 * Plays the vegetable festival from the popups that pick an entry, through the draw of three
 * contestants, the ranking and the show on the harbour, to the results scene with its trophy and
 * reward. The entry, the field and the rank travel between scenes in the shared world state and in
 * the store, so several tests write the store before entering a scene. An entry belongs to one
 * festival day: coming back the same day resumes it, and another day starts afresh. Other tests
 * compare picture positions and boxes to keep the stage and the results card readable.
 */
#include <array>

#include "engine/particles.h"
#include "home/festival_entry.h"
#include "home/home_controller.h"
#include "state/store_keys.h"
#include "support/days.h"

namespace hd::testing {
namespace {

class VegetableFestivalTest : public DaysTest {
 protected:
  // Looked up on each call, since the tests enter Home repeatedly and a kept reference could
  // outlive its scene. Home has to be the current scene, as the result is dereferenced at once.
  HomeController& home() { return *engine().findObjectOfType<HomeController>(); }

  // A festival day at home, up to the confirmed entry with the contestants
  // drawn as given (festival numbers 1..9).
  void enter(int vegetable, std::array<int, 3> contestants) {
    // Each call is another festival: day 7 of another year.
    world().HomeController.Endofday = 7;
    // The day is 7 each time, so the year is what tells one festival from the next; with the same
    // year Home would resume the earlier entry instead of offering a new one.
    world().HomeController.Year = festivals_++;
    // Gives the one vegetable the entry will take, so the stock after enter() equals the stock
    // before it. Festival numbers start at 1, the table index at 0.
    world().DataSave.*kFestivalVegetables[vegetable - 1].stock += 1;
    // The home scene restores the day and the stock from the store.
    storeWrite(world(), "Endofday");
    storeWrite(world(), "Year");
    SaveDATA(world());
    enterScene("Home");
    home().CheckButtonVegetable();
    home().NextToPopupVegetableFestival2();
    home().NextToPopupVegetableFestival3Choose();
    home().ChooseVegetableButton();
    home().ChooseFestival(vegetable);
    // The draw is zero-based, hence c - 1. The values are used up in order, for tables 2, 3 and 4,
    // and must be queued before the confirmation below, which makes the draw.
    for (int c : contestants) world().random.rig(c - 1);
    home().CheckVegetableInstall();
  }
  // The show and the step to the results.
  void runShow() {
    ASSERT_TRUE(engine().press(object("StartFestivalButton")));
    ASSERT_TRUE(reach("EndFestival", 15));
  }
  // Number of festivals entered so far, used as the year of the next one.
  int festivals_ = 0;
};

TEST_F(VegetableFestivalTest, RankCountsOnlyStrictlyBetterContestants) {
  struct Case {
    int player;
    std::array<int, 3> contestants;
    int rank;
  };
  // The rank is one more than the number of contestants above the player. For 5 against 6, 9 and
  // 4, two are higher, so the rank is 3; 9 against three nines ties with all of them and stays
  // first.
  const Case cases[] = {
      {1, {1, 1, 1}, 1}, {1, {2, 1, 1}, 2}, {1, {5, 6, 7}, 4}, {8, {9, 8, 3}, 2}, {9, {9, 9, 9}, 1}, {5, {6, 9, 4}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player);
    enter(c.player, c.contestants);
    EXPECT_EQ(home().FestivalPeopleChoose2, c.contestants[0]);
    EXPECT_EQ(home().FestivalPeopleChoose4, c.contestants[2]);
    // The rank is ready as soon as the show starts, so the test need not wait for the results. The
    // next case enters Home again and drops the show under way.
    home().StartFestival();
    EXPECT_EQ(world().DataSave.RankingVegetable, c.rank);
  }
}

TEST_F(VegetableFestivalTest, BellPepperBeatsEveryDraw) {
  // Enters once just to set up Home with vegetable 10; the field is replaced below.
  enter(10, {9, 9, 9});
  for (int a = 1; a <= kContestantVegetables; ++a)
    for (int b = 1; b <= kContestantVegetables; ++b)
      for (int c = 1; c <= kContestantVegetables; ++c) {
        // Writing the field directly and calling CheckRank tries every combination without
        // replaying the popups for each.
        home().FestivalPeopleChoose2 = a;
        home().FestivalPeopleChoose3 = b;
        home().FestivalPeopleChoose4 = c;
        home().CheckRank();
        // ASSERT ends the test at the first wrong trio instead of reporting hundreds of them.
        ASSERT_EQ(world().DataSave.RankingVegetable, 1) << a << b << c;
      }
}

TEST_F(VegetableFestivalTest, EntryAndContestantsShowOnTheStage) {
  // Icons are indexed by festival number less one: contestants 1, 9 and 5 light [0], [8] and [4]
  // on tables 2 to 4, and entry 3 lights [2] on the player's.
  enter(3, {1, 9, 5});
  EXPECT_TRUE(shown("ShowIconTable2Vegetable[0]"));
  EXPECT_TRUE(shown("ShowIconTable3Vegetable[8]"));
  EXPECT_TRUE(shown("ShowIconTable4Vegetable[4]"));
  EXPECT_TRUE(shown("ShowIconVegetable[2]"));
  EXPECT_FALSE(shown("ShowIconTable3Vegetable[9]"));
}

// The "You" mark sits on the player's entry, never on a contestant's table,
// from the confirmed entry through the show, and again on the results.
TEST_F(VegetableFestivalTest, ThePlayersEntryIsMarkedOnTheStageAndTheResults) {
  // The first and last vegetables and one between them, which gives the mark different icons to
  // follow.
  for (int k : {1, 8, 10}) {
    SCOPED_TRACE(k);
    world().HomeController.Endofday = 7;
    // Uses the year that enter() is about to take, without advancing it, so this visit and the
    // entry below fall on the same festival day.
    world().HomeController.Year = festivals_;
    storeWrite(world(), "Endofday");
    storeWrite(world(), "Year");
    enterScene("Home");
    EXPECT_FALSE(shown("FestivalEntryMark")) << "nothing entered yet";
    // The first contestant's 9 and the second's 1 put icons at [8] and [0] on tables 2 and 3, the
    // ones the mark is compared with below.
    enter(k, {9, 1, 1});
    const std::string icon = "ShowIconVegetable[" + std::to_string(k - 1) + "]";
    ASSERT_TRUE(shown("FestivalEntryMark"));
    // Compares positions exactly: the mark has to be placed at the icon's own world position, not
    // merely near it.
    EXPECT_EQ(object("FestivalEntryMark").worldPos(), object(icon).worldPos());
    for (const char* table : {"ShowIconTable2Vegetable[8]", "ShowIconTable3Vegetable[0]"})
      EXPECT_NE(object("FestivalEntryMark").worldPos().x, object(table).worldPos().x) << table;
    // Back the same day: the stage is set again, mark and all.
    enterScene("Home");
    EXPECT_TRUE(shown("FestivalEntryMark"));
    EXPECT_EQ(object("FestivalEntryMark").worldPos(), object(icon).worldPos());
    engine().press(object("StartFestivalButton"));
    engine().frames(60);
    EXPECT_TRUE(shown("Firework") && shown("FestivalEntryMark")) << "marked while the fireworks go off";
    ASSERT_TRUE(reach("EndFestival", 15));
    const std::string result = "IconVegetable[" + std::to_string(k - 1) + "]";
    ASSERT_TRUE(shown("EntryMark"));
    EXPECT_EQ(object("EntryMark").worldPos(), object(result).worldPos());
  }
  // Results without an entry point at nothing.
  world().HomeController.FestivalVegetableChoose = 0;
  // The choice was just set to 0, which stands for no entry, so there is no icon to put the mark
  // on.
  enterScene("EndFestival");
  EXPECT_FALSE(shown("EntryMark"));
}

// Edges in world units with y growing downwards, so t is smaller than b.
struct Box {
  float l, t, r, b;
};
// Treats the world position as the centre of the picture: at x 100 with width 40 it spans 80 to
// 120.
Box boxOf(const GameObject& o) {
  const Vec2 p = o.worldPos();
  return {p.x - o.size.x / 2, p.y - o.size.y / 2, p.x + o.size.x / 2, p.y + o.size.y / 2};
}
// The comparisons are strict, so boxes that merely touch do not overlap: 0 to 10 and 10 to 20 give
// 10 < 10, which is false.
bool overlap(const GameObject& a, const GameObject& b) {
  const Box x = boxOf(a), y = boxOf(b);
  return x.l < y.r && y.l < x.r && x.t < y.b && y.t < x.b;
}
// Climbs the parents from o. The root counts as inside itself, and a null o gives false.
bool inside(const GameObject* o, const GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}
// Every picture drawn on the harbour itself (not the sky, shore and water behind it).
void drawnOnHarbour(const GameObject& o, std::vector<const GameObject*>& out) {
  // Returning here drops the whole branch, as children of an inactive object are not drawn either.
  if (!o.activeInHierarchy()) return;
  // The width limit of 600 is what leaves the wide backdrops out; other layers and objects with
  // neither image nor label are skipped too.
  if (o.screenLayer() == Layer::World && (o.image || o.label) && o.size.x < 600) out.push_back(&o);
  for (const auto& c : o.children()) drawnOnHarbour(*c, out);
}

// With the farm and the kitchen built, each person stands behind a table with
// their own vegetable in front, the host apart; nothing of one table, the host
// or the harbour covers another, and the "You" tag covers nothing at all.
TEST_F(VegetableFestivalTest, TheStageKeepsEveryPictureClear) {
  world().DataSave.Farm = 3;
  world().DataSave.Stove = 3;
  enter(8, {9, 3, 1});
  // The indices follow from the entry above: player 8 gives [7], and contestants 9, 3 and 1 give
  // [8], [2] and [0]. Other numbers in enter() need other names here.
  const struct {
    const char *person, *vegetable, *table;
  } tables[] = {{"HomePlayer2", "ShowIconVegetable[7]", "FestivalTable1"},
                {"FestivalVegetibleGirl", "ShowIconTable2Vegetable[8]", "FestivalTable2"},
                {"PeopleHome4", "ShowIconTable3Vegetable[2]", "FestivalTable3"},
                {"FestivalNeighbour", "ShowIconTable4Vegetable[0]", "FestivalTable4"}};
  // Stage pictures by group: 0 the host, 1..4 the tables.
  std::vector<std::pair<int, const GameObject*>> stage{{0, &object("FestivalGovernor")}};
  for (int t = 0; t < 4; ++t) {
    SCOPED_TRACE(tables[t].person);
    const GameObject &person = object(tables[t].person), &veg = object(tables[t].vegetable),
                     &table = object(tables[t].table);
    ASSERT_TRUE(person.activeInHierarchy() && veg.activeInHierarchy() && table.activeInHierarchy());
    EXPECT_EQ(veg.worldPos().x, person.worldPos().x);
    EXPECT_EQ(table.worldPos().x, person.worldPos().x);
    EXPECT_GT(veg.worldPos().y, person.worldPos().y) << "the vegetable stands in front";
    // The group number lets the pair check skip pictures of the same table, where a vegetable may
    // well cover the person behind it.
    for (const GameObject* o : {&person, &veg, &table}) stage.emplace_back(t + 1, o);
  }
  // Starting j after i visits each pair once: 78 pairs, less 3 within each of the four tables,
  // leaves 66 to compare.
  for (std::size_t i = 0; i < stage.size(); ++i)
    for (std::size_t j = i + 1; j < stage.size(); ++j)
      if (stage[i].first != stage[j].first) {
        EXPECT_FALSE(overlap(*stage[i].second, *stage[j].second))
            << stage[i].second->name << " and " << stage[j].second->name;
      }

  const GameObject* mark = &object("FestivalEntryMark");
  // Holds plain pointers into the current scene, so it is good only until another scene is
  // entered.
  std::vector<const GameObject*> drawn;
  for (const auto& root : engine().scene()->roots()) drawnOnHarbour(*root, drawn);
  for (const GameObject* o : drawn) {
    // The mark's own parts are left out, or its tag and arrow would be compared with themselves.
    if (inside(o, mark)) continue;
    bool onStage = false;
    for (const auto& [group, s] : stage) onStage = onStage || s == o;
    // Pairs of stage pictures were dealt with above; here the rest of the harbour is compared with
    // each of them.
    if (!onStage) {
      for (const auto& [group, s] : stage) EXPECT_FALSE(overlap(*o, *s)) << o->name << " stands on " << s->name;
    }
    // Applies to stage pictures as well, so the tag and arrow must also clear the people,
    // vegetables and tables.
    for (const char* part : {"FestivalEntryTag", "FestivalEntryArrow"})
      EXPECT_FALSE(overlap(*o, object(part))) << o->name << " covers " << part;
  }
}

// The fireworks draw from a stream of their own: the show with or without
// them leaves the game's random source where it was.
TEST_F(VegetableFestivalTest, FireworksTakeNoDrawFromTheGame) {
  // Returns a copy of the random source as it stands 150 frames into the show, so later reseeding
  // leaves the result alone.
  auto afterShow = [&](bool sparks) {
    enter(4, {1, 2, 3});
    // Has to be switched before the press, since the fireworks begin with the show.
    object("Firework").get<ParticleEmitter>()->enabled = sparks;
    engine().press(object("StartFestivalButton"));
    engine().frames(150);
    // Proves that the two runs really differ: bursts with the emitter on, none with it off.
    // Otherwise equal random states would say nothing about the fireworks.
    EXPECT_EQ(object("Firework").get<ParticleEmitter>()->pool().bursts() > 0, sparks);
    return world().random;
  };
  world().random.seed(5);
  Random with = afterShow(true);
  world().random.seed(5);
  Random without = afterShow(false);
  // Eight equal draws from so wide a range could hardly come from two sources in different states.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(with.range(0, 1 << 30), without.range(0, 1 << 30));
}

TEST_F(VegetableFestivalTest, EntryTakesOneFromItsOwnStockOnly) {
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE(k);
    for (const auto& v : kFestivalVegetables) world().DataSave.*v.stock = 2;
    // enter() adds one to this vegetable and the entry takes it, so it ends at 0 while the other
    // nine keep their 2.
    world().DataSave.*kFestivalVegetables[k - 1].stock = 0;
    enter(k, {1, 1, 1});
    for (int j = 1; j <= 10; ++j)
      EXPECT_EQ(world().DataSave.*kFestivalVegetables[j - 1].stock, j == k ? 0 : 2) << "vegetable " << j;
    // At the next festival the empty vegetable's button is disabled.
    home().CheckButtonVegetable();
    // In the order of the festival numbers, 1 to 10, because the loop below matches buttons to
    // stocks by index.
    const char* buttons[] = {"PepperButton",   "EggplantButton", "PotatoButton", "CarrotButton",   "TomatoButton",
                             "MushroomButton", "GarlicButton",   "OnionButton",  "BroccoliButton", "BellPepperButton"};
    for (int j = 1; j <= 10; ++j) EXPECT_EQ(object(buttons[j - 1]).button->interactable, j != k) << buttons[j - 1];
  }
}

TEST_F(VegetableFestivalTest, AnEmptyVegetableCannotBePickedOrEntered) {
  world().HomeController.Endofday = 7;
  enterScene("Home");
  home().NextToPopupVegetableFestival2();
  home().NextToPopupVegetableFestival3Choose();
  home().ChooseVegetableButton();
  // With no carrots in stock the pick is refused: the choice stays 0 and the list stays open.
  home().ChooseFestival(4);
  EXPECT_EQ(world().HomeController.FestivalVegetableChoose, 0);
  EXPECT_TRUE(shown("ChooseVegetable"));
  // Confirming without a choice brings up the warning instead of the entry popup, and takes
  // nothing from the stock, which would otherwise drop to -1.
  home().CheckVegetableInstall();
  EXPECT_TRUE(shown("CheckVegetable"));
  EXPECT_FALSE(shown("PopupVegetableFestival4OK"));
  EXPECT_EQ(world().DataSave.CarrotNumber, 0);
  // Leads from the warning back to the list with the choice still to be made, so ChooseOk stays
  // hidden.
  home().ResetChooseVegatable();
  EXPECT_TRUE(shown("ChooseVegetable"));
  EXPECT_TRUE(shown("ButtonChoose1"));
  EXPECT_FALSE(shown("ChooseOk"));
  EXPECT_FALSE(shown("CheckVegetable"));
}

TEST_F(VegetableFestivalTest, ResultRewardsByRank) {
  struct Case {
    int rank, reward;
    const char* flag;
  };
  const Case cases[] = {{1, 1000, "Best"}, {2, 500, "Good"}, {3, 300, "Normal"}, {4, 100, "Bad"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rank);
    // Put in the store rather than in DataSave, as the results scene takes the rank from there.
    world().prefs.setInt("RankingVegetable", c.rank);
    world().HomeController.FestivalVegetableChoose = 6;
    // Reset for each case, so the sums below do not include the reward of the case before.
    world().HomeController.Money = 10;
    world().HomeController.Score = 20;
    enterScene("EndFestival");
    // Trophies are indexed by rank less one, and exactly one of the four may show.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shown("IconTrophy[" + std::to_string(i) + "]"), i == c.rank - 1);
    EXPECT_TRUE(shown("IconVegetable[5]"));
    EXPECT_EQ(text("FestRankAnimText"), std::to_string(c.rank));
    ASSERT_TRUE(runUntil([&] { return shown("NextDayButton"); }));
    EXPECT_EQ(text("ShowScoreText"), std::to_string(c.reward));
    EXPECT_EQ(text("ShowMoneyText"), std::to_string(c.reward));
    EXPECT_TRUE(object("FestivalPlayer").animator->GetBool(c.flag));
    engine().press(object("NextDayButton"));
    // By this press the reward has been added to what was there: for rank 1 the money goes from 10
    // to 1010 and the score from 20 to 1020.
    EXPECT_EQ(world().HomeController.Money, 10 + c.reward);
    EXPECT_EQ(world().HomeController.Score, 20 + c.reward);
    // The button opens a closing popup instead of leaving the scene; a second button there leads
    // home.
    EXPECT_TRUE(shown("PopupEndFestivalUI"));
  }
}

// The results card: the entry on the left, the rank over its medal on the
// right, score and money below both, and no two parts covering each other
// (the entry's glow and tag belong with its vegetable).
void drawnOn(const GameObject& o, std::vector<const GameObject*>& out) {
  // Unlike drawnOnHarbour this has no layer or size limit, since everything on the card matters.
  if (!o.activeInHierarchy()) return;
  if (o.image || o.label) out.push_back(&o);
  for (const auto& c : o.children()) drawnOn(*c, out);
}
TEST_F(VegetableFestivalTest, TheResultsCardKeepsItsPartsApart) {
  world().prefs.setInt("RankingVegetable", 1);
  world().HomeController.FestivalVegetableChoose = 8;
  enterScene("EndFestival");
  // Waits for the counting to finish, so the score and money rows are measured with their final
  // contents.
  ASSERT_TRUE(runUntil([&] { return shown("NextDayButton"); }));
  const GameObject &card = object("EndOfFestivalUI"), &veg = object("IconVegetable[7]"),
                   &medal = object("IconTrophy[0]"), *mark = &object("EntryMark");
  const float middle = card.worldPos().x;
  EXPECT_LT(veg.worldPos().x, middle);
  EXPECT_GT(medal.worldPos().x, middle);
  // The rank reads as the medal's heading.
  EXPECT_GT(medal.worldPos().x, boxOf(object("RankCaption")).l);
  // Together with the line above, puts the medal's centre between the left edge of the caption and
  // the right edge of the rank number, which sit as one heading above it.
  EXPECT_LT(medal.worldPos().x, boxOf(object("FestRankAnimText")).r);
  for (const char* row : {"ShowScoreText", "ShowMoneyText"}) {
    // With y growing downwards, a top greater than the other's bottom means the row lies wholly
    // beneath it.
    EXPECT_GT(boxOf(object(row)).t, boxOf(veg).b) << row;
    EXPECT_GT(boxOf(object(row)).t, boxOf(medal).b) << row;
  }
  std::vector<const GameObject*> parts;
  // Starts from the children, so the card's own background is not compared with the parts lying on
  // it.
  for (const auto& c : card.children())
    if (c->name != "SkipCountButton") drawnOn(*c, parts);
  // Treats the vegetable and everything under the mark as one part; a pair is skipped only when
  // both pictures belong to it.
  auto entry = [&](const GameObject* o) { return o == &veg || inside(o, mark); };
  for (std::size_t i = 0; i < parts.size(); ++i)
    for (std::size_t j = i + 1; j < parts.size(); ++j)
      if (!(entry(parts[i]) && entry(parts[j]))) {
        EXPECT_FALSE(overlap(*parts[i], *parts[j])) << parts[i]->name << " and " << parts[j]->name;
      }
}

TEST_F(VegetableFestivalTest, NoRankShowsNoTrophyAndPaysNothing) {
  world().prefs.setInt("RankingVegetable", 0);
  enterScene("EndFestival");
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(shown("IconTrophy[" + std::to_string(i) + "]"));
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(shown("IconVegetable[" + std::to_string(i) + "]"));
  // One second is enough here, as there is no reward to count up to before the button shows.
  ASSERT_TRUE(runUntil([&] { return shown("NextDayButton"); }, 1));
  EXPECT_EQ(world().EndFestivalControl.FestTotolMoney, 0);
}

TEST_F(VegetableFestivalTest, TwoWinsGiveTwoTrophies) {
  for (int festival = 0; festival < 2; ++festival) {
    // Entry 10 is above any contestant, so both festivals are won whatever the field. Each call
    // takes a new year, which makes the second one a fresh festival.
    enter(10, {4, 5, 6});
    runShow();
    // The trophy is already stored on reaching the results, before the next-day button is pressed.
    EXPECT_EQ(stored("TrophyTotol"), festival + 1);
    ASSERT_TRUE(runUntil([&] { return shown("NextDayButton"); }));
    engine().press(object("NextDayButton"));
    engine().press(object("EndFestivalNextDayButton"));
    ASSERT_TRUE(reach("Home"));
  }
  EXPECT_EQ(world().HomeController.TrophyTotol, 2);
  // Trophy1 stays at 1 after the second win, while TrophyTotol counts both.
  EXPECT_EQ(world().HomeController.Trophy1, 1);
  EXPECT_EQ(stored("Trophy1"), 1);
  // Two first prizes of 1000 each, on top of no opening money.
  EXPECT_EQ(stored("Money"), 2000);
}

TEST_F(VegetableFestivalTest, ShowSavesHomeAndSwitchesAfterTheGovernor) {
  world().HomeController.Money = 42;
  enter(2, {1, 1, 1});
  engine().press(object("StartFestivalButton"));
  EXPECT_TRUE(shown("Firework"));
  EXPECT_FALSE(shown("RightMenu") || shown("TopMenu"));
  // 110 frames are a little over 1.8 s. The fireworks still run then, and the wait below allows
  // one more second for the governor's turn, which puts the change between the two.
  engine().frames(110);
  EXPECT_TRUE(shown("Firework"));
  EXPECT_EQ(world().HomeController.StartFestivalGovernor, 0);
  ASSERT_TRUE(runUntil([&] { return world().HomeController.StartFestivalGovernor == 1; }, 1));
  EXPECT_FALSE(shown("Firework"));
  EXPECT_EQ(world().prefs.getInt("Money", -1), 42);  // the home's money is stored as it changes
  // The governor's animator follows the flag a frame after it is set, so the check needs this
  // extra frame.
  engine().frame();
  EXPECT_TRUE(object("FestivalGovernor").animator->GetBool("FestivalStart"));
  ASSERT_TRUE(reach("EndFestival", 10));
  // The flag is cleared again by the time the results show, ready for the next festival.
  EXPECT_EQ(world().HomeController.StartFestivalGovernor, 0);
  EXPECT_EQ(stored("Money"), 42);
  // Eggplant is 2 against three ones, so it comes first. Its single vegetable has been spent, and
  // the day is still 7: the show itself does not end it.
  EXPECT_EQ(stored("RankingVegetable"), 1);
  EXPECT_EQ(stored("EggplantNumber"), 0);
  EXPECT_EQ(stored("Endofday"), 7);
  EXPECT_EQ(engine().loadCount("EndFestival"), 1);
}

TEST_F(VegetableFestivalTest, HomeStartStopsARunningShow) {
  enter(2, {1, 1, 1});
  engine().press(object("StartFestivalButton"));
  // Half a second in, well inside the fireworks.
  engine().frames(30);
  enterScene("Home");
  // Longer than the show needs to reach the governor, so a timer surviving from the old scene
  // would have set the flag by now.
  engine().frames(200);
  EXPECT_EQ(world().HomeController.StartFestivalGovernor, 0);
  EXPECT_EQ(engine().sceneName(), "Home");
}

// Both ways out close the dialog for now and leave an ordinary day.
TEST_F(VegetableFestivalTest, NotThisTimeLeavesAnOrdinaryDay) {
  struct Case {
    const char* button;
    bool fromList;  // pressed in the vegetable list, after a refused confirm
  };
  // The second round enters Home on the same day as the first, and the dialog must open again
  // because skipping stores no decision.
  for (const Case& c : {Case{"FestivalSkipButton", false}, Case{"FestivalChooseSkipButton", true}}) {
    SCOPED_TRACE(c.button);
    world().HomeController.Endofday = 7;
    world().DataSave.OnionNumber = 0;
    world().prefs.setInt("FirstHome", 1);  // past the welcome, which would cover the menus
    enterScene("Home");
    ASSERT_TRUE(shown("PopupVegetableFestival1"));
    if (c.fromList) {
      engine().press(object("FestivalPopup1Button"));
      engine().press(object("FestivalPopup2Button"));
      engine().press(object("ButtonChoose1"));
      engine().press(object("CloseChooseVegetableButton"));
      engine().press(object("ChooseOk"));  // nothing picked: the warning
      engine().press(object("CheckVegetableButton"));
      ASSERT_TRUE(shown("ChooseVegetable"));
      // Taps on the harbour stay blocked while the dialog is open, even after the warning has been
      // dismissed.
      EXPECT_FALSE(world().HomeController.clickReady);
    }
    ASSERT_TRUE(engine().press(object(c.button)));
    for (const char* popup : {"PopupVegetableFestival1", "PopupVegetableFestival2", "PopupVegetableFestival3Choose",
                              "ChooseVegetable", "CheckVegetable", "PopupVegetableFestival4OK"})
      EXPECT_FALSE(shown(popup)) << popup;
    EXPECT_TRUE(world().HomeController.clickReady) << "harbour taps answer again";
    for (const char* name : {"RightMenu", "LeftMenu", "TopMenu", "StartButton", "CatSurvayButton"})
      EXPECT_TRUE(shown(name)) << name;
    EXPECT_EQ(world().HomeController.Endofday, 7);
    EXPECT_FALSE(world().prefs.has("FestivalStage")) << "nothing decided";
    // Sleeping is reachable again.
    ASSERT_TRUE(engine().press(object("Menu")));
    EXPECT_TRUE(shown("MainMenu"));
  }
}

TEST_F(VegetableFestivalTest, ListShowsCountsAndTakesADayHarvest) {
  world().HomeController.Endofday = 7;
  // Pepper is number 1 and onion number 8, so their counts are at [0] and [7].
  world().DataSave.PepperNumber = 3;
  enterScene("Home");
  home().NextToPopupVegetableFestival2();
  home().NextToPopupVegetableFestival3Choose();
  home().ChooseVegetableButton();
  EXPECT_TRUE(object("PepperButton").button->interactable);
  EXPECT_EQ(text("VegetableCountText[0]"), "3");
  EXPECT_FALSE(object("OnionButton").button->interactable);
  EXPECT_EQ(text("VegetableCountText[7]"), "0");
  home().CloseChooseFestivalVegetable();
  world().DataSave.OnionNumber = 2;  // harvested after the day began
  // Reopening the list reads the stock again, so both the count and the button change without a
  // new visit to Home.
  home().ResetChooseVegatable();
  EXPECT_TRUE(object("OnionButton").button->interactable);
  EXPECT_EQ(text("VegetableCountText[7]"), "2");
  ASSERT_TRUE(engine().press(object("OnionButton")));
  EXPECT_EQ(world().HomeController.FestivalVegetableChoose, 8);
}

// From the start of the show until the results nothing else on the hub starts.
TEST_F(VegetableFestivalTest, NothingElseStartsDuringTheShow) {
  enter(2, {1, 1, 1});
  ASSERT_TRUE(engine().press(object("StartFestivalButton")));
  for (const char* hidden : {"StartButton", "CatSurvayButton", "RateButton", "GalleryButton", "RightMenu"})
    EXPECT_FALSE(shown(hidden)) << hidden;
  // These are called by name rather than through their buttons, most of which are hidden now, so
  // the operations themselves have to refuse while the show runs.
  const char* ops[] = {"Startgame",  "StartCat",     "PlayGame100", "PlayGame200", "GoSleep",
                       "BackToMain", "MainMenuOpen", "DivingOpen",  "BuyItemOpen", "ScreenshotOpen"};
  // Tries every operation twice a second, for up to six seconds. The scene is checked each round
  // because home() needs Home to be current.
  for (int frame = 0; frame < 6 * 60 && engine().sceneName() == "Home"; frame += 30) {
    for (const char* op : ops) ASSERT_TRUE(home().Call(op)) << op;
    EXPECT_FALSE(shown("SelectButton") || shown("CatSelectButton") || shown("MainMenu") || shown("DivingUI"));
    EXPECT_FALSE(world().HomeController.clickReady);
    engine().frames(30);
  }
  ASSERT_TRUE(reach("EndFestival", 10));
  // Counts loads instead of looking at the current scene, so a scene that came and went between
  // two checks would be noticed too.
  for (const char* scene : {"Load", "Sleep", "Main"}) EXPECT_EQ(engine().loadCount(scene), 0) << scene;
  EXPECT_EQ(engine().loadCount("EndFestival"), 1);
}

// Leaving the harbour and coming back the same day finds the festival where
// it was left: no second vegetable, no second draw, no second trophy.
TEST_F(VegetableFestivalTest, SameDayReturnKeepsTheEntryAndTheField) {
  world().DataSave.OnionNumber = 1;
  // enter() adds an onion to the one set above and the entry takes one, which leaves 1.
  enter(8, {9, 8, 3});
  EXPECT_EQ(world().DataSave.OnionNumber, 1);
  // Gone without a home save (the game closed): the store alone brings it back.
  enterScene("Main");
  enterScene("Home");
  EXPECT_FALSE(shown("PopupVegetableFestival1"));
  EXPECT_TRUE(shown("PopupVegetableFestival4OK"));
  EXPECT_FALSE(world().HomeController.clickReady);
  EXPECT_EQ(world().DataSave.OnionNumber, 1) << "no further vegetable taken";
  // The choice and the three contestants come back as they were, so the ranking later uses the
  // same field.
  EXPECT_EQ(world().HomeController.FestivalVegetableChoose, 8);
  EXPECT_EQ(home().FestivalPeopleChoose2, 9);
  EXPECT_EQ(home().FestivalPeopleChoose3, 8);
  EXPECT_EQ(home().FestivalPeopleChoose4, 3);
  for (const char* icon : {"ShowIconVegetable[7]", "ShowIconTable2Vegetable[8]", "ShowIconTable3Vegetable[7]",
                           "ShowIconTable4Vegetable[2]"})
    EXPECT_TRUE(shown(icon)) << icon;
  // Prepares a draw that would give contestant 1: if the refused entry drew after all, the first
  // contestant would change from 9 to 1.
  world().random.rig(0);
  home().OkChooseVegatable();  // a second entry the same day is refused
  EXPECT_EQ(home().FestivalPeopleChoose2, 9);
  EXPECT_EQ(world().DataSave.OnionNumber, 1);

  runShow();
  // Of 9, 8 and 3 only the 9 is above the player's 8, and the equal 8 does not count, so the rank
  // is 2.
  EXPECT_EQ(stored("RankingVegetable"), 2);
  // Left at the results, back the same day: on to the same results.
  enterScene("Home");
  // Three seconds suffice because Home passes straight on to the results without playing the show
  // again.
  ASSERT_TRUE(reach("EndFestival", 3));
  EXPECT_EQ(world().DataSave.RankingVegetable, 2);
  EXPECT_TRUE(shown("IconVegetable[7]"));
  // Second place earns no trophy, and coming back does not add one.
  EXPECT_EQ(world().HomeController.TrophyTotol, 0);
  EXPECT_EQ(world().DataSave.OnionNumber, 1);

  // Another festival day starts afresh.
  world().HomeController.Endofday = 14;
  // Home restores the day from the store, so without this write it would still find day 7 and
  // resume the old festival.
  storeWrite(world(), "Endofday");
  enterScene("Home");
  EXPECT_TRUE(shown("PopupVegetableFestival1"));
  EXPECT_FALSE(shown("PopupVegetableFestival4OK"));
}

}  // namespace
}  // namespace hd::testing
