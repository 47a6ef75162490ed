// Keyed read-outs skip putting their text together while the label still
// shows what was written for the same key; anything else writes again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "trip/trip_text.h"

namespace hd {
namespace {

// The read-outs remember their labels by reference: the labels have slots.
std::unique_ptr<GameObject> labelled(ObjectSlots& slots, const std::string& name) {
  auto o = std::make_unique<GameObject>(name);
  o->label.emplace();
  slots.enroll(*o);
  return o;
}

void show(TextOut& t, GameObject* o, float v, const char* prefix = "v ") {
  t.at(o, TextKey(v)).add(prefix).fixed(v, 2).done();
}

TEST(TripText, KeyedTextIsWrittenAgainWhenItsKeyOrItsLabelChanged) {
  ObjectSlots slots;
  TextOut t;
  auto a = labelled(slots, "a");
  show(t, a.get(), 1.5f);
  EXPECT_EQ(a->label->text(), "v 1.50");

  // Same key: skipped, so even a different prefix does not show.
  show(t, a.get(), 1.5f, "w ");
  EXPECT_EQ(a->label->text(), "v 1.50");

  // Someone else wrote the label: the keyed text comes back.
  a->label->setText("other");
  show(t, a.get(), 1.5f);
  EXPECT_EQ(a->label->text(), "v 1.50");

  // A new key writes; negative zero is a different key from zero.
  show(t, a.get(), 0.f);
  EXPECT_EQ(a->label->text(), "v 0.00");
  show(t, a.get(), -0.f);
  EXPECT_EQ(a->label->text(), "v -0.00");

  // An unkeyed write in between is honoured by the next keyed one.
  t.at(a.get()).add("plain").done();
  show(t, a.get(), -0.f);
  EXPECT_EQ(a->label->text(), "v -0.00");

  // Objects without a label are passed over.
  GameObject bare("bare");
  show(t, &bare, 2.f);
  show(t, nullptr, 2.f);
}

TEST(TripText, MoreKeyedLabelsThanRememberedStillShowTheirOwnText) {
  ObjectSlots slots;
  TextOut t;
  std::vector<std::unique_ptr<GameObject>> labels;
  for (int i = 0; i < 30; ++i) labels.push_back(labelled(slots, "l" + std::to_string(i)));
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 30; ++i) {
      const int v = i * 10 + round;
      t.at(labels[i].get(), TextKey(v)).add("n ").add(v).done();
    }
  for (int i = 0; i < 30; ++i) EXPECT_EQ(labels[i]->label->text(), "n " + std::to_string(i * 10 + 2)) << i;
}

}  // namespace
}  // namespace hd
