/*
 * Feeds hand-built SDL events to the pointer code and checks what the engine's input reports, with
 * no window open. The first test covers the plain mapping from window points through the letterbox
 * to reference pixels. The others load a scene, route events into the engine, run a frame and read
 * a copy of the input taken during it, so an event must be routed before the frame that is to see
 * it.
 */
#include <gtest/gtest.h>

#include "app/core/game.h"
#include "app/window/input.h"

namespace hd {
namespace {

// For 640 x 720 the scale is 640 / 1280 = 0.5 and the picture is 360 high, leaving bars of 180:
// window y 345 gives (345 - 180) / 0.5 = 330. Points in a bar are not clamped, so y 100 gives
// -160.
TEST(PointerInputTest, WindowPointsMapToReferencePixels) {
  struct Case {
    const char* what;
    int pixelsW, pixelsH, windowW, windowH;
    float wx, wy, rx, ry;
  } cases[] = {
      {"reference window", 1280, 720, 1280, 720, 640, 330, 640, 330},
      {"double-density screen", 2560, 1440, 1280, 720, 640, 330, 640, 330},
      {"bars above and below", 640, 720, 640, 720, 320, 345, 640, 330},
      {"bars left and right", 1920, 720, 1920, 720, 320, 0, 0, 0},
      {"point in a bar lies outside the picture", 640, 720, 640, 720, 320, 100, 640, -160},
  };
  for (const Case& c : cases) {
    Vec2 r = PointerInput::toReference(View::letterbox(c.pixelsW, c.pixelsH), c.windowW, c.windowH, c.wx, c.wy);
    EXPECT_NEAR(r.x, c.rx, 1e-3) << c.what;
    EXPECT_NEAR(r.y, c.ry, 1e-3) << c.what;
  }
}

// Motion and button events use different members of the SDL union, so the type decides which one
// is filled.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
  }
  return e;
}

// SDL gives finger positions as fractions of the window: 0.5, 0.5 in 1280 x 720 is the point 640,
// 360.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

class PointerRouteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.engine().loadScene("Main"));
    // What the controllers saw during the frame (the per-frame flags clear at its end).
    game_.engine().onRender = [this] { seen_ = game_.engine().input(); };
  }
  void route(const SDL_Event& e) { in_.route(e, game_.engine(), view_, 1280, 720); }
  // Returns a reference to the fixture's own copy, so one taken after the first frame shows the
  // newest state after each later call.
  const Input& frame() {
    game_.engine().frame();
    return seen_;
  }
  Game game_;
  PointerInput in_;
  View view_ = View::letterbox(1280, 720);
  Input seen_;
};

TEST_F(PointerRouteTest, MouseButtonIsHeldUntilReleased) {
  route(mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
  const Input& i = frame();
  EXPECT_TRUE(i.GetMouseButtonDown(0));
  EXPECT_EQ(i.mousePosition(), (Vec2{100, 200}));
  frame();
  EXPECT_FALSE(i.GetMouseButtonDown(0));
  EXPECT_TRUE(i.GetMouseButton(0)) << "held between frames";
  route(mouse(SDL_MOUSEMOTION, 150, 220));
  route(mouse(SDL_MOUSEBUTTONUP, 150, 220));
  frame();
  EXPECT_TRUE(i.GetMouseButtonUp(0));
  EXPECT_FALSE(i.GetMouseButton(0));
}

TEST_F(PointerRouteTest, TouchesFollowTheFirstFingerAndIgnoreMouseCopies) {
  route(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
  route(mouse(SDL_MOUSEBUTTONDOWN, 640, 360, SDL_TOUCH_MOUSEID));  // SDL's copy of the touch
  const Input& i = frame();
  ASSERT_EQ(i.touchCount(), 1);
  EXPECT_EQ(i.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(i.GetTouch(0).position, (Vec2{640, 360}));
  EXPECT_FALSE(i.GetMouseButtonDown(0));
  // A second finger neither moves nor ends the first.
  route(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f));
  route(finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f));
  route(finger(SDL_FINGERUP, 8, 0.2f, 0.2f));
  frame();
  ASSERT_EQ(i.touchCount(), 1);
  EXPECT_EQ(i.GetTouch(0).position, (Vec2{640, 360}));
  route(finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f));
  frame();
  EXPECT_EQ(i.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(i.GetTouch(0).position, (Vec2{320, 360}));
  // Lifting is reported as Ended for one frame; the touch is gone in the next.
  route(finger(SDL_FINGERUP, 7, 0.25f, 0.5f));
  frame();
  EXPECT_EQ(i.GetTouch(0).phase, TouchPhase::Ended);
  frame();
  EXPECT_EQ(i.touchCount(), 0);
}

}  // namespace
}  // namespace hd
