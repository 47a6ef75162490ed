// Read-outs put their whole text together on every write, whatever the label
// showed before, and one TextOut serves many labels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "trip/trip_text.h"

namespace hd {
namespace {

// Labels live in slots, as scene objects do.
std::unique_ptr<GameObject> labelled(ObjectSlots& slots, const std::string& name) {
  auto o = std::make_unique<GameObject>(name);
  o->label.emplace();
  slots.enroll(*o);
  return o;
}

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

}  // namespace
}  // namespace hd
