/*
 * Pushes synthetic SDL events at a window driver and checks what arrives in Input and Host. Pushed
 * events wait in SDL's queue until Frame runs the driver, so the event tests run a frame before
 * they look at the result. The last test goes further and runs a whole host with a script, then
 * compares the logged times with the planned ones. Where no window can be made, the tests skip
 * instead of failing.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/demo/DemoModule.h"
#include "platform/host/Host.h"
#include "platform/input/Input.h"
#include "platform/render/RenderModule.h"
#include "platform/window/WindowDriver.h"
#include "tests/support/ScenarioTiming.h"

namespace Platform {
namespace {

// The real window driver on SDL's offscreen video driver: no display needed, the same
// event path as a desktop window.
class WindowDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads this variable when its video part starts, so it has to be set before the driver is
    // created.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Input::Reset();
    driver = CreateWindowDriver(host);
    if (!driver) GTEST_SKIP() << "!!! NO WINDOW OR GL CONTEXT ON THIS MACHINE, WINDOW DRIVER NOT TESTED";
    window = SDL_GetWindowFromID(1);
    // The driver does not hand out its window, so it is looked up by id. SDL counts ids up from 1,
    // and the search covers a window that got a later one.
    for (Uint32 id = 1; !window && id < 16; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_TRUE(window);
  }
  void TearDown() override {
    // TearDown also runs after a skip in SetUp, when the driver is still null; resetting an empty
    // pointer does nothing.
    driver.reset();
    Input::Reset();
    unsetenv("SDL_VIDEODRIVER");
  }
  void Push(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
  }
  // Coordinates are window units from the top-left corner. Motion and button events use different
  // members of the SDL_Event union, so the position has to go into the one that fits the type.
  void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(window);
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.windowID = SDL_GetWindowID(window);
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    Push(e);
  }
  void Key(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window);
    // Only the key code is filled in; the scan code stays zero.
    e.key.keysym.sym = key;
    Push(e);
  }
  void WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = what;
    Push(e);
  }
  // Returns false once the driver ends the run; EndFrame is called only for a frame that did
  // begin.
  bool Frame() {
    float dt = 0;
    bool more = driver->BeginFrame(dt);
    if (more) driver->EndFrame();
    return more;
  }
  // Declared before the driver that is created from it, so the host is destroyed after the driver.
  Host host;
  std::unique_ptr<FrameDriver> driver;
  SDL_Window* window = nullptr;
};

TEST_F(WindowDriverTest, TheMouseIsOneFingerFromTheBottomLeftAndKeysDriveTheAxes) {
  EXPECT_TRUE(driver->hasWindow());
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  Vector2 screen = Input::screenSize();
  ASSERT_GT(screen.y, screen.x);  // portrait by default
  // Window units and screen pixels may differ in size, so expected positions are scaled by their
  // ratio.
  float sx = screen.x / float(ww), sy = screen.y / float(wh);

  Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  ASSERT_TRUE(Frame());
  EXPECT_TRUE(Input::pointerPressed());
  EXPECT_NEAR(Input::pointerPosition().x, 10 * sx, 1e-3f);
  // SDL counts y from the top and Input from the bottom: 20 units below the top edge is the screen
  // height less 20 scaled units.
  EXPECT_NEAR(Input::pointerPosition().y, screen.y - 20 * sy, 1e-3f);
  Mouse(SDL_MOUSEMOTION, 30, 20);
  ASSERT_TRUE(Frame());
  EXPECT_NEAR(Input::pointerPosition().x, 30 * sx, 1e-3f);
  Mouse(SDL_MOUSEBUTTONUP, 30, 20);
  ASSERT_TRUE(Frame());
  EXPECT_FALSE(Input::pointerPressed());

  Key(SDLK_LEFT, true);
  Key(SDLK_w, true);
  ASSERT_TRUE(Frame());
  EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
  Key(SDLK_LEFT, false);
  Key(SDLK_ESCAPE, true);
  ASSERT_TRUE(Frame());
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_TRUE(Input::GetKey("Escape"));
}

TEST_F(WindowDriverTest, ThePointerGoesToTheUiFirstAndStaysThereUntilReleased) {
  int uiEvents = 0;
  WindowInput::uiPointerHandler() = [&](const WindowPointer& e) {
    ++uiEvents;
    return e.position.y > Input::screenSize().y / 2;  // the top half is "UI"
  };
  Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);  // top of the window: the UI takes it
  Mouse(SDL_MOUSEMOTION, 5, 600);    // dragged down: still the UI's
  ASSERT_TRUE(Frame());
  EXPECT_EQ(uiEvents, 2);
  EXPECT_FALSE(Input::pointerPressed());
  // Lifting the finger ends the UI's hold, so the next press is judged by its own position.
  Mouse(SDL_MOUSEBUTTONUP, 5, 600);
  ASSERT_TRUE(Frame());
  int wh = 0;
  SDL_GetWindowSize(window, nullptr, &wh);
  Mouse(SDL_MOUSEBUTTONDOWN, 5, wh - 5);  // bottom: the game gets it
  ASSERT_TRUE(Frame());
  EXPECT_TRUE(Input::pointerPressed());
  // The handler refers to the local counter, so it must be gone before the test returns.
  WindowInput::uiPointerHandler() = nullptr;
}

TEST_F(WindowDriverTest, FocusLossAndMinimisePauseAndClosingEndsTheRun) {
  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  ASSERT_TRUE(Frame());
  EXPECT_TRUE(host.paused());
  WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(Frame());
  EXPECT_FALSE(host.paused());
  WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  ASSERT_TRUE(Frame());
  EXPECT_TRUE(host.paused());
  WindowEvent(SDL_WINDOWEVENT_RESTORED);
  ASSERT_TRUE(Frame());
  EXPECT_FALSE(host.paused());
  WindowEvent(SDL_WINDOWEVENT_CLOSE);
  // Closing makes BeginFrame return false, which is how a run loop learns that it should stop.
  EXPECT_FALSE(Frame());
}

TEST_F(WindowDriverTest, FramesTakeRealTimeBoundedByTheLongestStep) {
  float dt = 0;
  ASSERT_TRUE(driver->BeginFrame(dt));
  driver->EndFrame();
  // Must be longer than maximumDeltaTime, because the check below expects exactly that limit. If
  // the limit is ever raised to 0.6 s or more, lengthen this delay too.
  SDL_Delay(600);
  ASSERT_TRUE(driver->BeginFrame(dt));
  // A stall is one bounded step, not a jump of the whole stall.
  EXPECT_FLOAT_EQ(dt, host.world().clock().maximumDeltaTime);
  driver->EndFrame();
  ASSERT_TRUE(driver->BeginFrame(dt));
  EXPECT_GT(dt, 0.0f);
  EXPECT_LE(dt, host.world().clock().maximumDeltaTime);
}

// In a window, frames take what they take (the first ones are slow while everything
// warms up): a scripted step still runs only once the game has reached its time.
TEST(WindowRunTest, ScriptStepsRunOnceTheirTimeHasComeInAWindowToo) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const char* display = std::getenv("DISPLAY");
  std::string keptDisplay = display ? display : "";
  if (!display) setenv("DISPLAY", ":offscreen", 1);  // the host opens a window only with a display
  Testing::ScratchFolder dir("window-script");
  std::filesystem::create_directories(dir / "data");
  std::ofstream(dir / "script.json") << R"([
    {"at": 0.1, "do": "log", "text": "early"}, {"at": 0.25, "do": "log", "text": "a quarter"},
    {"at": 0.6, "do": "log", "text": "later"}])";
  int code = 0;
  {
    // The host lives only in this block, so it is destroyed before the environment is restored and
    // before its event file is read.
    Host host;
    RegisterDemoModule(host);
    RegisterWindowModule(host);
    code = Testing::RunHost(
        host, {"--data", (dir / "data").string(), "--save-dir", (dir / "save").string(), "--seconds", "0.8", "--script",
               (dir / "script.json").string(), "--events", (dir / "events.jsonl").string()});
  }
  if (!display) unsetenv("DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  // Checked before the skip below, so a run that failed is not taken for a machine without a
  // window.
  ASSERT_EQ(code, 0);
  auto times = Testing::StepTimes(dir / "events.jsonl");
  if (times.empty()) GTEST_SKIP() << "!!! NO WINDOW ON THIS MACHINE, WINDOW TIMING NOT TESTED";
  ASSERT_EQ(times.size(), 3u);
  // Only running too early is an error, since a slow frame may delay a step by any amount; the
  // small slack absorbs rounding.
  for (auto [at, time] : times) EXPECT_GE(time, at - 1e-6) << "step at " << at;
}

}  // namespace
}  // namespace Platform
