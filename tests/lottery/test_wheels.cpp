/*
 * Plays the lottery machine of the home scene with step counts fixed in advance, so where the
 * wheel stops, what it pays and how long it takes can be checked exactly. A turn costs one piece
 * of trash; the wheel then moves step by step over many frames, settles on a sector, pays the
 * prize and unlocks the buttons. The wheel's controller, the knob, the hinge and the balls share
 * the SpinKnob and Ball fields in the world. A test opens the machine first, puts trash in the
 * world, spins, and lets the turn finish before it reads the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lottery/wheels.h"
#include "state/world.h"
#include "support/game_harness.h"

namespace hd {
namespace {

// Frames of 1/20 s, so the 0.1 s and 0.4 s pauses are whole frames.
GameOptions stepOptions() {
  GameOptions o;
  // At this rate a quick pause is 2 frames, a slow one 8, and the half second of an icon 10, which
  // is where the frame counts in the tests come from.
  o.dt = 0.05;
  return o;
}

class WheelsTest : public ::testing::Test, public testing::GameHarness {
 protected:
  WheelsTest() : GameHarness(stepOptions()) {}
  void SetUp() override { open(0.0f); }

  // Loads the home scene and opens the machine with the wheel standing at `angle`.
  void open(float angle) {
    // Past the welcome: its card takes every tap while it shows.
    world().prefs.setInt("FirstHome", 1);
    // A test may open the machine several times. Each call loads the scene anew, so the wheel and
    // its controller must be looked up again and older pointers dropped.
    enterScene("Home");
    wheel_ = &object("LoteryWheel");
    // The angle is set before the panel is activated, so the controller starts with the wheel
    // already in that position.
    wheel_->rotation = angle;
    object("LoteryUI").SetActive(true);
    frames(1);
    w_ = wheel_->get<Wheels>();
    ASSERT_NE(w_, nullptr);
    ASSERT_TRUE(w_->started());
  }

  // SpinKnob is 1 from the paid press until the wheel has settled and the prize is paid.
  bool turning() { return world().Wheels.SpinKnob == 1; }
  // Frames until the turn ends (at most ten seconds).
  void finishTurn() {
    // The limit of 200 frames of 0.05 s makes a turn that never ends fail the test and not hang
    // it.
    for (int i = 0; i < 200 && turning(); ++i) frames(1);
    ASSERT_FALSE(turning());
  }
  // Pays and turns n steps.
  void spin(int n) {
    // The rigged number is what the next draw returns. If it is still queued after the press, no
    // turn was drawn, so calling this without trash or during a turn fails here.
    world().random.rig(n);
    w_->UseSpin1();
    ASSERT_EQ(world().random.riggedLeft(), 0u);
  }

  GameObject* wheel_ = nullptr;
  Wheels* w_ = nullptr;
};

// Follows one paid turn and then a press without trash. The member a is 0 while the wheel turns
// and 1 at rest, and both buttons are locked during the turn.
TEST_F(WheelsTest, OnePieceOfTrashBuysOneTurn) {
  world().Player.TrashScore = 1;
  spin(5);
  EXPECT_EQ(world().Player.TrashScore, 0);
  EXPECT_EQ(w_->a, 0);
  EXPECT_EQ(world().Wheels.SpinKnob, 1);
  EXPECT_EQ(world().Wheels.Ball, 0);
  EXPECT_TRUE(shown("LoteryIconDelTrash"));
  EXPECT_FALSE(object("LoterySpinButton").button->interactable);
  EXPECT_FALSE(object("LoteryCloseButton").button->interactable);
  engine().frames(10);
  EXPECT_FALSE(shown("LoteryIconDelTrash"));
  finishTurn();
  // Money and rotation are noted after the first turn, so the refused press can be shown to change
  // neither.
  const int money = world().HomeController.Money;
  const float rotation = wheel_->rotation;

  w_->UseSpin1();  // no trash left
  engine().frames(5);
  EXPECT_EQ(world().Player.TrashScore, 0);
  EXPECT_EQ(world().Wheels.SpinKnob, 0);
  EXPECT_EQ(w_->a, 1);
  EXPECT_FALSE(shown("LoteryIconDelTrash"));
  EXPECT_EQ(wheel_->rotation, rotation);
  EXPECT_EQ(world().HomeController.Money, money);
}

TEST_F(WheelsTest, APressDuringATurnIsIgnored) {
  world().Player.TrashScore = 3;
  spin(9);
  engine().frames(3);
  // Three frames are 0.15 s, well inside the turn. The 5 is bait: a second turn would draw it, so
  // it must still be queued after the press.
  world().random.rig(5);
  w_->UseSpin1();
  EXPECT_EQ(world().random.riggedLeft(), 1u);  // no second turn drawn
  // Takes the unused number away, or a later draw would pick it up.
  world().random.clearRig();
  EXPECT_EQ(world().Player.TrashScore, 2);
  finishTurn();
  // Nine steps of 22.5 degrees lead from 0 down to 157.5, and the half sector is set back to 180.
  EXPECT_EQ(w_->finalAngle, 180);  // nine steps, not more
  EXPECT_EQ(world().HomeController.Money, 5);
}

// Each step lowers the angle by 22.5 degrees, half a sector. If the wheel stops between two
// sectors it is set back by one step, and the angle rounded to a whole number picks the prize. In
// these cases 270 pays 50 coins with ball 1 and the other sectors pay 5 with ball 2.
TEST_F(WheelsTest, WhereTheWheelStopsDecidesThePrize) {
  struct Case {
    float start;  // the wheel's orientation when the scene starts
    std::vector<int> steps;
    int finalAngle;  // after the last turn
    int ball;
    int money;  // all turns together
    const char* text;
  };
  // Five steps from 0 reach 247.5, set back to 270. In the row with three turns the wheel stops at
  // 225, then 112.5 set back to 135, then 292.5 set back to 315, for 3 times 5 coins.
  const Case cases[] = {
      {0, {5}, 270, 1, 50, "Get 50 coins"},
      {0, {6}, 225, 2, 5, "Get 5 coins"},
      {0, {7}, 225, 2, 5, "Get 5 coins"},  // set back from 202.5
      {0, {8}, 180, 2, 5, "Get 5 coins"},
      {0, {9}, 180, 2, 5, "Get 5 coins"},
      {0, {5, 5}, 180, 2, 55, "Get 5 coins"},     // each turn starts where the last stopped
      {0, {7, 5, 9}, 315, 2, 15, "Get 5 coins"},  // 225, 135, then 315
      {90, {5}, 0, 2, 5, "Get 5 coins"},
      {180, {5, 8}, 270, 1, 55, "Get 50 coins"},  // 90, then round to 270
      {89.6f, {5}, 360, 0, 0, ""},                // 337.1 set back to 359.6: reads 360, not a sector
      {44.6f, {8}, 225, 2, 5, "Get 5 coins"},     // 224.6 reads 225
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.start) + ", " + std::to_string(c.steps.size()) + " turn(s), first " +
                 std::to_string(c.steps.front()));
    open(c.start);
    // The money expected is the sum over this row's turns, so the balance starts at 0, and there
    // is just enough trash for those turns.
    world().HomeController.Money = 0;
    world().Player.TrashScore = static_cast<int>(c.steps.size());
    for (int n : c.steps) {
      spin(n);
      finishTurn();
    }
    EXPECT_EQ(w_->finalAngle, c.finalAngle);
    EXPECT_EQ(world().Wheels.Ball, c.ball);
    EXPECT_EQ(world().HomeController.Money, c.money);
    EXPECT_EQ(object("LoteryWinText").label->text(), c.text);
    EXPECT_EQ(w_->a, 1);
    EXPECT_EQ(world().Wheels.SpinKnob, 0);
    EXPECT_TRUE(object("LoterySpinButton").button->interactable);
    EXPECT_TRUE(object("LoteryCloseButton").button->interactable);
    engine().frame();
    EXPECT_EQ(object("LoteryAngleText").label->text(), std::to_string(c.finalAngle));
    for (const auto& prize : wheel_->children())
      if (prize->label) {
        // A label on the wheel is turned against it by the same angle, so at 270 each has -270 and
        // the sum is exactly 0.
        EXPECT_EQ(prize->rotation + wheel_->rotation, 0.0f) << prize->name << " reads upright";
      }
  }
}

// Five steps stop at 270 for 50 coins and six at 225 for 5, so each prize shows its own icon and
// not the other.
TEST_F(WheelsTest, PrizeFlashShowsForHalfASecond) {
  struct Case {
    int steps;
    const char* flash;
    const char* other;
  };
  for (const Case& c : {Case{5, "LoteryIconAddMoney50", "LoteryIconAddMoney5"},
                        Case{6, "LoteryIconAddMoney5", "LoteryIconAddMoney50"}}) {
    SCOPED_TRACE(c.flash);
    open(0);
    world().Player.TrashScore = 1;
    spin(c.steps);
    finishTurn();
    EXPECT_TRUE(shown(c.flash));
    EXPECT_FALSE(shown(c.other));
    engine().frames(10);
    EXPECT_FALSE(shown(c.flash));
  }
}

TEST_F(WheelsTest, StepsAreQuickUpToTheMiddleOfTheTurnAndSlowAfter) {
  // The pause after each step; the middle step is n / 2 rounded half to even.
  struct Case {
    int n;
    std::vector<double> waits;
  };
  // The number of quick pauses is the middle step plus one. For n = 5 the middle 2.5 rounds to 2
  // and gives three; for n = 7 the middle 3.5 rounds to 4 and gives five. Plain rounding up would
  // give four for n = 5.
  const Case cases[] = {
      {5, {0.1, 0.1, 0.1, 0.4, 0.4}},
      {6, {0.1, 0.1, 0.1, 0.1, 0.4, 0.4}},
      {7, {0.1, 0.1, 0.1, 0.1, 0.1, 0.4, 0.4}},
      {8, {0.1, 0.1, 0.1, 0.1, 0.1, 0.4, 0.4, 0.4}},
      {9, {0.1, 0.1, 0.1, 0.1, 0.1, 0.4, 0.4, 0.4, 0.4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("n = " + std::to_string(c.n));
    open(0);
    world().Player.TrashScore = 1;
    // A step turns the wheel; the turn's end releases the knob.
    std::vector<double> events{engine().time().time};
    // The angle is noted before the press, because the first step happens inside it. The time
    // stored above is therefore that of step one.
    float last = wheel_->rotation;
    spin(c.n);
    ASSERT_NE(wheel_->rotation, last);  // the first step comes with the press
    last = wheel_->rotation;
    for (int i = 0; i < 200 && turning(); ++i) {
      engine().frame();
      // One frame adds at most one event, even when the wheel moves and the turn ends together.
      // The check on turning catches an even turn, which ends without a last movement.
      if (wheel_->rotation != last || !turning()) events.push_back(engine().time().time);
      last = wheel_->rotation;
    }
    ASSERT_FALSE(turning());
    // An odd turn is set back in the same frame as its end, so there are n + 1 events.
    ASSERT_EQ(events.size(), c.waits.size() + 1);
    // The pause after step i is the gap between two neighbouring events; the small tolerance
    // allows for rounding in the summed frame times.
    for (std::size_t i = 0; i < c.waits.size(); ++i)
      EXPECT_NEAR(events[i + 1] - events[i], c.waits[i], 1e-6) << "step " << i;
  }
}

// A turn of five steps lasts 1.1 s and is hidden after 0.2 s. The result is read with no frame in
// between, so hiding the panel itself must complete the turn, pay the 50 coins and release the
// knob.
TEST_F(WheelsTest, HidingTheMachineMidTurnStillFinishesThePaidTurn) {
  world().Player.TrashScore = 1;
  spin(5);
  engine().frames(4);
  object("LoteryUI").SetActive(false);
  EXPECT_EQ(w_->finalAngle, 270);
  EXPECT_EQ(world().HomeController.Money, 50);
  EXPECT_EQ(world().Wheels.SpinKnob, 0);
  EXPECT_EQ(w_->a, 1);
  object("LoteryUI").SetActive(true);
  EXPECT_TRUE(object("LoterySpinButton").button->interactable);
  // The trash icon was still within its half second when the panel went away, so hiding has to
  // clear the icons or they would be back when it reopens.
  EXPECT_FALSE(shown("LoteryIconDelTrash"));
  EXPECT_FALSE(shown("LoteryIconAddMoney50"));
}

TEST_F(WheelsTest, ClosingThePanelStoresTheTrashAndEmptiesTheOutlet) {
  world().Player.TrashScore = 4;
  // Set to false so that the true at the end can only come from closing the panel.
  world().HomeController.clickReady = false;
  spin(5);
  finishTurn();
  ASSERT_EQ(world().Wheels.Ball, 1);
  ASSERT_TRUE(engine().press(object("LoteryCloseButton")));
  EXPECT_FALSE(object("LoteryUI").activeSelf());
  EXPECT_EQ(world().Wheels.Ball, 0);
  // Four pieces less the one paid leave 3, and the fallback of -1 tells a missing key from a
  // stored value.
  EXPECT_EQ(world().prefs.getInt("TrashScore", -1), 3);
  EXPECT_TRUE(world().HomeController.clickReady);
}

// Writes Ball and SpinKnob directly, without a turn, and expects the animators to have copied them
// one frame later. The knob follows SpinKnob and the hinge opens for a ball other than 0.
TEST_F(WheelsTest, FollowersMirrorTheMachine) {
  struct Case {
    int ball, knob;
    // The two middle names are both flags of LoteryBallGold: gold is its Gold flag and goldSilver
    // its Silver flag. The last one is the Silver flag of LoteryBallSilver, which is set for ball
    // 1 and not for ball 2.
    bool spin, open, gold, goldSilver, silver;
  };
  const Case cases[] = {
      {0, 0, false, false, false, false, false},
      {0, 1, true, false, false, false, false},
      {1, 0, false, true, true, false, true},
      {2, 0, false, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("ball " + std::to_string(c.ball) + ", knob " + std::to_string(c.knob));
    world().Wheels.Ball = c.ball;
    world().Wheels.SpinKnob = c.knob;
    engine().frame();
    EXPECT_EQ(object("LoteryKnob").animator->GetBool("Spin"), c.spin);
    EXPECT_EQ(object("LoteryHinge").animator->GetBool("Open"), c.open);
    EXPECT_EQ(object("LoteryBallGold").animator->GetBool("Gold"), c.gold);
    EXPECT_EQ(object("LoteryBallGold").animator->GetBool("Silver"), c.goldSilver);
    EXPECT_EQ(object("LoteryBallSilver").animator->GetBool("Silver"), c.silver);
  }
}

}  // namespace
}  // namespace hd
