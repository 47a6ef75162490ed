/*
 * Checks how a day passes from three scenes and what the calendar panel then shows. The rollover
 * tests set the world's live fields, enter a scene, press its advance action twice, and compare
 * live and stored values before and after Home loads. The calendar tests go the other way: they
 * write stored values, enter Home, and read the marked date, season and year off the panel.
 */
#include <functional>

#include "days/calendar.h"
#include "days/end_day.h"
#include "days/festival_results.h"
#include "days/sleep.h"
#include "support/days.h"

namespace hd::testing {
namespace {

struct Advance {
  const char* scene;
  std::function<void(Engine&)> press;
};

const Advance kAdvances[] = {
    {"Endday", [](Engine& e) { e.findObjectOfType<LoadEndgame>()->BackHome(); }},
    {"Sleep", [](Engine& e) { e.findObjectOfType<SleepControler>()->Sleep(); }},
    {"EndFestival", [](Engine& e) { e.findObjectOfType<LoadEndFestivalVegetable>()->BackHome(); }},
};

class DayRolloverTest : public DaysTest, public ::testing::WithParamInterface<Advance> {};

TEST_P(DayRolloverTest, DayTwentyEightOfTheRainySeasonStartsANewYear) {
  auto& h = world().HomeController;
  h.Endofday = 28;
  h.Season = 3;
  h.Year = 4;
  world().DataSave.Farm2Day = 5;
  world().DataSave.Diving1Day = 2;
  enterScene(GetParam().scene);
  GetParam().press(engine());
  // The second press must add nothing: two counted days would leave Endofday at 30 and Farm2Day at
  // 7.
  GetParam().press(engine());
  EXPECT_EQ(h.Endofday, 29);
  EXPECT_EQ(stored("Endofday"), 29);
  EXPECT_EQ(stored("Farm2Day"), 6);
  EXPECT_EQ(stored("Diving1Day"), 3);
  // Only sleep saves the season and year, and it saves them unwrapped.
  if (world().prefs.has("Season")) {
    EXPECT_EQ(stored("Season"), 3);
    EXPECT_EQ(stored("Year"), 4);
  }
  // Wrapping waits until Home loads: day 29 becomes 1, season 3 goes back to 1, and that return to
  // the first season raises year 4 to 5.
  ASSERT_TRUE(reach("Home"));
  EXPECT_EQ(h.Endofday, 1);
  EXPECT_EQ(h.Season, 1);
  EXPECT_EQ(h.Year, 5);
  EXPECT_EQ(world().DataSave.Farm2Day, 6);
  EXPECT_EQ(engine().loadCount("Home"), 1);
}

INSTANTIATE_TEST_SUITE_P(EachAdvance, DayRolloverTest, ::testing::ValuesIn(kAdvances),
                         [](const auto& info) { return std::string(info.param.scene); });

class CalendarPanelTest : public DaysTest {
 protected:
  void openCalendar() {
    object("CalenderUI").SetActive(true);
    engine().frames(2);
  }
  // Gives the date whose mark is shown, 0 when none is and -1 when several are. Date n is element
  // n - 1.
  int markedDay() {
    int marked = 0;
    for (int i = 0; i < 28; ++i)
      if (shown("CheckDate[" + std::to_string(i) + "]")) marked = marked ? -1 : i + 1;
    return marked;
  }
};

TEST_F(CalendarPanelTest, ReReadingTheUnwrappedDayBeforeASaveCountsTheSeasonOnce) {
  struct Case {
    int season, year, wantSeason, wantYear;
    const char* name;
  };
  // Each row starts from a stored day of 29. Season 3 of year 0 must come out as season 1 of year
  // 1; counting the wrap twice would give season 2.
  const Case cases[] = {{1, 0, 2, 0, "Summer"}, {3, 0, 1, 1, "Spring"}, {2, 7, 3, 7, "Rainy"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.season);
    world().prefs.setInt("Endofday", 29);
    world().prefs.setInt("Season", c.season);
    world().prefs.setInt("Year", c.year);
    enterScene("Home");
    EXPECT_EQ(world().HomeController.Endofday, 1);
    openCalendar();
    auto& h = world().HomeController;
    EXPECT_EQ(h.Endofday, 1);
    EXPECT_EQ(h.Season, c.wantSeason);
    EXPECT_EQ(h.Year, c.wantYear);
    EXPECT_EQ(markedDay(), 1);
    EXPECT_EQ(text("CalenderSeasonText"), c.name);
    EXPECT_EQ(text("CalenderYearText"), std::to_string(c.wantYear));
    EXPECT_TRUE(shown("CalenderSeasonIcon[" + std::to_string(c.wantSeason - 1) + "]"));
  }
}

TEST_F(CalendarPanelTest, MarksTheStoredDayAndEachDateOperationMarksOne) {
  world().prefs.setInt("Endofday", 17);
  enterScene("Home");
  openCalendar();
  EXPECT_EQ(markedDay(), 17);
  auto* cal = engine().findObjectOfType<Calender>();
  for (int n = 1; n <= 28; ++n) {
    const OpInfo* op = cal->classInfo().op("Date" + std::to_string(n));
    ASSERT_NE(op, nullptr) << n;
    op->call(*cal);
    EXPECT_EQ(markedDay(), n);
  }
  // The operations end at 28, so looking up the next one finds nothing.
  EXPECT_EQ(cal->classInfo().op("Date29"), nullptr);
}

TEST(CalendarSeasonNames, AsShownAndNothingOutsideTheThree) {
  EXPECT_EQ(SeasonName(1), "Spring");
  EXPECT_EQ(SeasonName(2), "Summer");
  EXPECT_EQ(SeasonName(3), "Rainy");
  EXPECT_EQ(SeasonName(0), "");
  EXPECT_EQ(SeasonName(4), "");
}

}  // namespace
}  // namespace hd::testing
