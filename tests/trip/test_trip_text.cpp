// Read-outs put their whole text together on every write, whatever the label
// showed before (keyed ones only when their key changes), and one TextOut
// serves many labels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "support/engine_harness.h"
#include "trip/trip_text.h"

namespace hd {
namespace {

using testing::labelled;

void show(TextOut& t, GameObject* o, float v, const char* prefix = "v ") { t.at(o).add(prefix).fixed(v, 2).done(); }

TEST(TripText, EveryWriteShowsItsOwnText) {
  ObjectSlots slots;
  TextOut t;
  auto a = labelled(slots, "a");
  show(t, a.get(), 1.5f);
  EXPECT_EQ(a->label->text(), "v 1.50");

  // The same number with another prefix shows the new text.
  show(t, a.get(), 1.5f, "w ");
  EXPECT_EQ(a->label->text(), "w 1.50");

  // Someone else wrote the label: the read-out's text comes back.
  a->label->setText("other");
  show(t, a.get(), 1.5f);
  EXPECT_EQ(a->label->text(), "v 1.50");

  // Negative zero keeps its sign, as to_chars writes it.
  show(t, a.get(), 0.f);
  EXPECT_EQ(a->label->text(), "v 0.00");
  show(t, a.get(), -0.f);
  EXPECT_EQ(a->label->text(), "v -0.00");

  // A write of another text in between is replaced by the next one.
  t.at(a.get()).add("plain").done();
  EXPECT_EQ(a->label->text(), "plain");
  show(t, a.get(), -0.f);
  EXPECT_EQ(a->label->text(), "v -0.00");

  // Objects without a label are passed over.
  GameObject bare("bare");
  show(t, &bare, 2.f);
  show(t, nullptr, 2.f);
}

TEST(TripText, ManyLabelsEachShowTheirOwnText) {
  ObjectSlots slots;
  TextOut t;
  std::vector<std::unique_ptr<GameObject>> labels;
  for (int i = 0; i < 30; ++i) labels.push_back(labelled(slots, "l" + std::to_string(i)));
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 30; ++i) {
      const int v = i * 10 + round;
      t.at(labels[i].get()).add("n ").add(v).done();
    }
  for (int i = 0; i < 30; ++i) EXPECT_EQ(labels[i]->label->text(), "n " + std::to_string(i * 10 + 2)) << i;
}

// A keyed read-out is put together only when its key changes, or when
// something else wrote its label in between.
TEST(TripText, KeyedWritesFollowTheKeyAndOutsideWrites) {
  ObjectSlots slots;
  TextOut t;
  TextOut::Shown shown;
  auto a = labelled(slots, "a"), b = labelled(slots, "b");
  auto write = [&](GameObject* o, std::uint64_t key, const char* text) { t.at(o, shown, key).add(text).done(); };
  write(a.get(), 1, "one");
  EXPECT_EQ(a->label->text(), "one");
  const auto version = a->label->version;
  write(a.get(), 1, "not asked for");
  EXPECT_EQ(a->label->text(), "one") << "the same key stands for the same text";
  EXPECT_EQ(a->label->version, version);
  write(a.get(), 2, "two");
  EXPECT_EQ(a->label->text(), "two");
  a->label->setText("other");
  write(a.get(), 2, "two");
  EXPECT_EQ(a->label->text(), "two") << "an outside write is replaced";
  a->label->setColor(Color{1, 2, 3, 255});
  write(a.get(), 2, "two again");
  EXPECT_EQ(a->label->text(), "two again") << "any change to the label counts";
  write(b.get(), 2, "on b");
  EXPECT_EQ(b->label->text(), "on b") << "another label is written";
  // A plain write in between needs no key.
  t.at(a.get()).add("plain").done();
  write(a.get(), 2, "back");
  EXPECT_EQ(a->label->text(), "back");
  write(nullptr, 3, "nothing");
  GameObject bare("bare");
  write(&bare, 3, "nothing");
}

// The key of fixed(v, digits) is the same exactly when the text is, so a
// read-out skips only writes that would not change it.
TEST(TripText, FixedKeysMatchTheTextsTheyStandFor) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float values[] = {0.f,   -0.f,    0.004f, 0.005f, 0.0051f, 0.125f,  0.135f, 0.5f,  1.5f,
                          2.5f,  -0.004f, -0.5f,  -0.6f,  59.5f,   59.499f, 0.01f,  0.02f, 123456.7f,
                          999.f, 999.04f, -59.5f, 1e9f,   2e9f,    3e9f,    inf,    -inf,  nan};
  ObjectSlots slots;
  TextOut t;
  auto o = labelled(slots, "o");
  for (int digits = 0; digits <= 2; ++digits)
    for (float v : values)
      for (float u : values) {
        t.at(o.get()).fixed(v, digits).done();
        const std::string tv = o->label->text();
        t.at(o.get()).fixed(u, digits).done();
        const std::string tu = o->label->text();
        SCOPED_TRACE(::testing::Message() << digits << " digits: " << tv << " / " << tu);
        const bool sameKey = TextOut::fixedKey(v, digits) == TextOut::fixedKey(u, digits);
        if (sameKey) {
          EXPECT_EQ(tv, tu);
        }
        // Ordinary read-out values: the same text, the same key.
        if (std::isfinite(v) && std::isfinite(u) && std::fabs(v) < 1e9f && std::fabs(u) < 1e9f) {
          EXPECT_EQ(sameKey, tv == tu);
        }
      }
}

}  // namespace
}  // namespace hd
