// Animator flags are found by an inline comparison of their names and a guess
// at the next flag: neither may ever mix up two flags.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/controller.h"

namespace hd {
namespace {

TEST(Animator, FlagsWithLookAlikeNamesStayApart) {
  // Same length and ends, one byte apart in the middle; prefixes of each
  // other; one to three bytes; past sixteen bytes.
  const std::vector<std::string> names = {"",
                                          "a",
                                          "b",
                                          "ab",
                                          "ba",
                                          "aba",
                                          "abb",
                                          "Hold",
                                          "Hook",
                                          "IdleSpin",
                                          "IdleSpining",
                                          "IdleSpinimg",
                                          "BackSpining",
                                          "FolowSpining",
                                          "FloatTringger",
                                          "FloatTrigger",
                                          "a-very-long-flag-name-1",
                                          "a-very-long-flag-name-2",
                                          "a-very-lXng-flag-name-1",
                                          "a-very-long-flag"};
  Animator a;
  for (std::size_t i = 0; i < names.size(); ++i) a.SetBool(names[i], i % 2 == 0);
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(a.GetBool(names[i]), i % 2 == 0) << names[i];
  EXPECT_FALSE(a.GetBool("never set"));
  EXPECT_FALSE(a.GetBool("a-very-long-flag-name-3"));
}

TEST(Animator, InlineTextComparisonSeesEveryByte) {
  // Every length the word reads cover (and past them), with one byte changed
  // at each place: first, middle, last, and where the two reads overlap.
  for (std::size_t n = 0; n <= 24; ++n) {
    std::string a(n, 'x');
    for (std::size_t i = 0; i < n; ++i) a[i] = static_cast<char>('a' + i % 26);
    const std::string same = a;  // another buffer, same text
    EXPECT_TRUE(sameText(a, same)) << n;
    for (std::size_t i = 0; i < n; ++i) {
      std::string b = a;
      b[i] = '#';
      EXPECT_FALSE(sameText(a, b)) << "length " << n << ", byte " << i;
    }
    EXPECT_FALSE(sameText(a, a + "y")) << n;
    if (n > 0) {
      EXPECT_FALSE(sameText(a, std::string_view(a).substr(1))) << n;
    }
  }
}

TEST(Animator, FlagsLookedUpOnceAreTheSameFlagsAsByName) {
  Animator a;
  a.SetBool("Hook", true);
  const std::size_t hook = a.flag("Hook");
  const std::size_t hold = a.flag("Hold");  // new: made, off
  EXPECT_EQ(a.flag("Hook"), hook);
  EXPECT_NE(hold, hook);
  EXPECT_TRUE(a.GetFlag(hook));
  EXPECT_FALSE(a.GetFlag(hold));
  EXPECT_FALSE(a.GetBool("Hold"));
  a.SetFlag(hold, true);
  EXPECT_TRUE(a.GetBool("Hold"));
  a.SetBool("Hook", false);
  EXPECT_FALSE(a.GetFlag(hook));
  // Flags added later leave earlier numbers where they were.
  for (const char* n : {"Pitch", "Broken", "GetFish"}) a.SetBool(n, true);
  EXPECT_TRUE(a.GetFlag(hold));
  EXPECT_EQ(a.flag("Hold"), hold);
  // A copy (a cloned object) answers to the same numbers.
  const Animator copy = a;
  EXPECT_TRUE(copy.GetFlag(hold));
  EXPECT_FALSE(copy.GetFlag(hook));
  EXPECT_THROW(a.SetFlag(99, true), std::out_of_range);
}

TEST(Animator, GuessedNextFlagIsCheckedEveryTime) {
  Animator a;
  const char* order[] = {"Hold", "Pitch", "Hook", "Broken"};
  for (int frame = 0; frame < 3; ++frame)
    for (const char* n : order) a.SetBool(n, frame == 2);
  // Now a different order and a flag the guess would not expect.
  a.SetBool("Hold", false);
  a.SetBool("Hook", false);  // the guess says "Pitch"
  a.SetBool("GetFish", true);
  EXPECT_FALSE(a.GetBool("Hold"));
  EXPECT_TRUE(a.GetBool("Pitch"));
  EXPECT_FALSE(a.GetBool("Hook"));
  EXPECT_TRUE(a.GetBool("Broken"));
  EXPECT_TRUE(a.GetBool("GetFish"));
  // Names held in a buffer whose text changes keep no stale identity.
  std::string buf = "Hold";
  a.SetBool(buf, true);
  buf = "Hook";
  EXPECT_FALSE(a.GetBool(buf));
  EXPECT_TRUE(a.GetBool("Hold"));
  EXPECT_TRUE(a.anyOn());
}

}  // namespace
}  // namespace hd
