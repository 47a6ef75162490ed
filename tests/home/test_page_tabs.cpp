// Page switchers mark the tab of the page on show, and only it, however the
// page was reached: its tab, another button, or the panel opening on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/game.h"
#include "engine/engine.h"
#include "home/page_tabs.h"
#include "state/world.h"
#include "support/hub_states.h"
#include "support/temp_dir.h"

namespace hd {
namespace {

// Replays a list of hub steps per case, then compares the colours of the panel's tabs with the
// marked colours held by its PageTabs component. One game serves all the cases, so Home is loaded
// again before each, and a frame runs after every step. The expected colours come from the
// component itself, so restyling the tabs does not break the test.
TEST(PageTabs, TheTabOfThePageOnShowIsMarkedAndNoOther) {
  const struct {
    std::vector<const char*> ops;  // hub operations; a tab is pressed
    const char* panel;
    const char* marked;
  } cases[] = {
      {{"CookOpen"}, "CookUI", "CookPage1Tab"},
      {{"CookOpen", "IngredientsPage1Tab"}, "CookUI", "IngredientsPage1Tab"},
      {{"CookOpen", "FishCagePage"}, "CookUI", "FishcagePage1Tab"},
      {{"HarvestOpen", "SeedsInfo2Tab"}, "HarvestUI", "SeedsInfo2Tab"},
      {{"HarvestOpen", "SeedsInfoTab", "ManageFloor2"}, "HarvestUI", "FarmInfoTab"},
      {{"BuyMoney"}, "MoneyUI", "BuyPageTab1"},
      {{"OpenAds"}, "MoneyUI", "BuyPageTab4"},
      {{"BuyItemOpen", "BuyTankTab"}, "BuyUI", "BuyTankTab"},
      {{"CollectionOpen", "CollectionTab3"}, "CollectionUI", "CollectionTab3"},
      {{"CollectionOpen", "CollectionWikiOpen"}, "CollectionUI", "IconWiki"},
  };
  ::hd::testing::ScreenGame screens(::hd::testing::ScreenGame::Start::PastWelcome);
  Game& game = screens.game;
  Engine& e = game.engine();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.panel) + " after " + c.ops.back());
    ASSERT_TRUE(e.loadScene("Home")) << e.lastError();
    e.frame();
    for (const char* op : c.ops) {
      // The name alone decides how a step is taken: CollectionTab3 is pressed as a button, while
      // ManageFloor2 goes through runHubOp and so changes the page without its tab.
      if (std::string(op).find("Tab") != std::string::npos) {
        ASSERT_TRUE(e.press(*e.find(op))) << op;
      } else {
        ::hd::testing::runHubOp(game, op);
      }
      e.frame();
    }
    e.frame();
    GameObject* panel = e.find(c.panel);
    ASSERT_TRUE(IsActive(panel));
    auto* tabs = panel->get<PageTabs>();
    ASSERT_NE(tabs, nullptr);
    const Color marked = *parseColor(tabs->marked);
    for (const ObjectRef& t : tabs->tabs) {
      // The comparison works both ways: a tab wrongly left in the marked colour fails, just as the
      // expected tab does without it.
      const bool want = t->name == c.marked;
      EXPECT_EQ(t->image->color == marked, want) << t->name;
      EXPECT_EQ(t->label->color == *parseColor(tabs->markedText), want) << t->name;
    }
  }
}

}  // namespace
}  // namespace hd
