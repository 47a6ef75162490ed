// The collection book shows the records as they stood when it first opened.
#include <string>

#include "engine/engine.h"
#include "state/world.h"
#include "support/home.h"

namespace hd::testing {
namespace {

// Checks how the collection book turns stored catch records into labels and pictures, and how its
// tabs switch pages. Records go into the saved preferences first; the book reads them when it
// opens and keeps its labels until home is entered again. The tests act through the hub by
// operation name and then ask objects about their text or visibility.
struct SpeciesCase {
  int species;
  int number, grams;
  bool shown;
  const char* numberText;
  const char* weightText;
};

TEST(CollectionBook, LabelsAndPicturesFollowTheRecords) {
  // A count of 1 reads as caught and 2 as golden, while 0 and 3 both read as not yet. Grams become
  // kilos rounded to two places: 1234 gives 1.23, 999 gives 1.00 and 6 gives 0.01.
  const SpeciesCase cases[] = {
      {1, 1, 1234, true, "Yes", "1.23"},      {2, 0, 0, false, "Not yet", "0.00"},
      {3, 2, 5000, true, "Yes, golden ★", "5.00"}, {4, 3, 999, false, "Not yet", "1.00"},
      {5, 1, 6, true, "Yes", "0.01"},         {6, 2, 120340, true, "Yes, golden ★", "120.34"},
      {7, 0, 0, false, "Not yet", "0.00"},
  };
  Hub hub({{"FirstHome", 1}});
  World& w = hub.world();
  for (const SpeciesCase& c : cases) {
    const std::string n = std::to_string(c.species);
    // Written after the hub exists but before the book opens, which is early enough.
    w.prefs.setInt("Fish" + n + "Number", c.number);
    w.prefs.setInt("Fish" + n + "Weight", c.grams);
  }
  hub.call("CollectionOpen");
  hub.engine().frame();  // the book starts with the frame after it first shows
  EXPECT_TRUE(hub.shown("CollectionPage1"));
  EXPECT_TRUE(hub.shown("IconWiki"));
  for (const SpeciesCase& c : cases) {
    const std::string n = std::to_string(c.species);
    EXPECT_EQ(hub.text("Fish" + n + "Text"), c.numberText) << n;
    EXPECT_EQ(hub.text("Fish" + n + "WeightText"), c.weightText) << n;
    // Asks for the object's own flag, so the answer does not depend on which page is open.
    EXPECT_EQ(hub.object("Fish" + n).activeSelf(), c.shown) << n;
    EXPECT_EQ(hub.object("FishName" + n).activeSelf(), c.shown) << n;
    EXPECT_EQ(hub.object("Fish" + n + "Unknown").activeSelf(), !c.shown) << n << ": an empty slot says so";
  }
  EXPECT_EQ(w.Collection.Fish1Weight, 1234);

  // Records changed later in the same visit are not shown until the next one.
  w.Collection.Fish2Number = 1;
  // Closing and opening again is still the same visit, so the label stays.
  hub.call("CollectionClose");
  hub.call("CollectionOpen");
  hub.engine().frame();
  EXPECT_EQ(hub.text("Fish2Text"), "Not yet");
  hub.enterHome();
  hub.call("CollectionOpen");
  hub.engine().frame();
  EXPECT_EQ(hub.text("Fish2Text"), "Yes");
}

TEST(CollectionBook, PagesAndTheInformationTab) {
  Hub hub({{"FirstHome", 1}});
  hub.call("CollectionOpen");
  hub.call("Collection3");
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(hub.shown("CollectionPage" + std::to_string(p)), p == 3);
  EXPECT_TRUE(hub.shown("IconWiki")) << "page tabs leave the tab icons";
  hub.call("CollectionWikiOpen");
  for (int p = 1; p <= 4; ++p) EXPECT_FALSE(hub.shown("CollectionPage" + std::to_string(p)));
  EXPECT_TRUE(hub.shown("CollectionWiki"));
  EXPECT_FALSE(hub.shown("IconWiki"));
  EXPECT_TRUE(hub.shown("IconFish"));
  // Leaving the information tab by page 2 keeps the fish icon; only page 1 brings the wiki icon
  // back.
  hub.call("Collection2");
  EXPECT_FALSE(hub.shown("CollectionWiki"));
  EXPECT_TRUE(hub.shown("IconFish"));
  hub.call("Collection1");
  EXPECT_TRUE(hub.shown("IconWiki"));
  EXPECT_FALSE(hub.shown("IconFish"));
}

}  // namespace
}  // namespace hd::testing
