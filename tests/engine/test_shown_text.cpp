// Number labels refreshed every frame print a number again only when it or
// the label changed; what they show is always the current number.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/controller.h"
#include "engine/shown_text.h"
#include "support/engine_harness.h"

namespace hd {
namespace {

using testing::labelled;

TEST(NumberLabels, ShowTheCurrentNumbersWhateverWroteTheLabelsBetween) {
  ObjectSlots slots;
  auto a = labelled(slots, "a"), b = labelled(slots, "b");
  GameObject bare("bare");
  NumberLabels numbers;
  auto frame = [&](int va, int vb) {
    numbers.begin();
    numbers.set(a.get(), va);
    numbers.set(&bare, va);  // no label: passed over
    numbers.set(nullptr, va);
    numbers.set(b.get(), vb);
  };
  frame(0, -7);
  EXPECT_EQ(a->label->text(), "0");
  EXPECT_EQ(b->label->text(), "-7");
  const auto version = a->label->version;
  frame(0, -7);
  EXPECT_EQ(a->label->version, version) << "an unchanged number is not written again";
  frame(12, -7);
  EXPECT_EQ(a->label->text(), "12");
  EXPECT_EQ(b->label->text(), "-7");
  a->label->setText("+500");  // say, a counter's pop
  frame(12, -7);
  EXPECT_EQ(a->label->text(), "12") << "an outside write is replaced";
  b->label->setColor(Color{1, 2, 3, 255});
  b->label->setText("x");
  b->label->setText("-7");  // the same text, written again from outside
  frame(12, 2147483647);
  EXPECT_EQ(b->label->text(), "2147483647");
  // The same rows in another order still show their own numbers.
  numbers.begin();
  numbers.set(b.get(), 5);
  numbers.set(a.get(), -2147483647 - 1);
  EXPECT_EQ(b->label->text(), "5");
  EXPECT_EQ(a->label->text(), "-2147483648");
}

}  // namespace
}  // namespace hd
