/*
 * Runs the game in a desktop window and feeds its input to the UI and the game. The host calls
 * BeginFrame, which drains SDL events and measures the time step, and then EndFrame, which draws,
 * swaps and waits out the rest of the frame. SDL events, scripted presses and replayed steps all
 * meet in the two Dispatch functions, which note the input with the host before passing it on.
 * Pointer positions are in drawable pixels from the bottom-left corner by then, so a replayed
 * position needs no conversion.
 */
#include "platform/window/WindowDriver.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <map>

#include "platform/host/EventsFile.h"
#include "platform/host/Host.h"
#include "platform/input/Input.h"
#include "platform/render/DriverScope.h"
#include "platform/render/RenderModule.h"
#include "platform/runtime/Console.h"

namespace Platform {

// Returns a reference to a function-local static, so a caller installs a handler by assigning to
// the result. It starts empty, which is why DispatchPointer tests it before calling.
std::function<bool(const WindowPointer&)>& WindowInput::uiPointerHandler() {
  static std::function<bool(const WindowPointer&)> h;
  return h;
}
// Starts with a default that feeds the game's input state; assigning to the result replaces that
// default.
std::function<void(const WindowPointer&)>& WindowInput::gamePointerHandler() {
  static std::function<void(const WindowPointer&)> h = [](const WindowPointer& e) {
    switch (e.phase) {
      case PointerPhase::Down: Input::FeedPointerDown(e.position, e.id); break;
      case PointerPhase::Move: Input::FeedPointerMove(e.position, e.id); break;
      case PointerPhase::Up: Input::FeedPointerUp(e.position, e.id); break;
    }
  };
  return h;
}
std::function<void(const std::string&, bool)>& WindowInput::keyHandler() {
  static std::function<void(const std::string&, bool)> h = [](const std::string& key, bool down) {
    Input::FeedKey(key, down);
  };
  return h;
}

namespace {
const char* PhaseName(PointerPhase p) {
  return p == PointerPhase::Down ? "down" : p == PointerPhase::Up ? "up" : "move";
}
}  // namespace

// The note is taken before the handler runs, so a key is recorded even if the handler is empty.
void WindowInput::DispatchKey(const std::string& key, bool down) {
  if (Host* host = Host::Instance()) host->NoteInput({{"do", "window_key"}, {"key", key}, {"down", down}});
  if (keyHandler()) keyHandler()(key, down);
}

// Recorded before the UI or game is chosen, so a replay through this function makes that choice
// afresh.
void WindowInput::DispatchPointer(const WindowPointer& e) {
  if (Host* host = Host::Instance())
    host->NoteInput({{"do", "window_pointer"},
                     {"id", e.id},
                     {"phase", PhaseName(e.phase)},
                     {"x", e.position.x},
                     {"y", e.position.y}});
  // A pointer that went down on the UI stays with the UI until it is up again, so a
  // drag that starts on a button never steers the car.
  static std::map<int, bool> ownedByUi;
  bool ui = false;
  if (e.phase == PointerPhase::Down) {
    ui = uiPointerHandler() && uiPointerHandler()(e);
    // The answer to the Down is kept per pointer id, so two fingers can belong to different sides
    // at once.
    ownedByUi[e.id] = ui;
  } else {
    // An id with no recorded Down gets a false entry here, so a stray Move or Up goes to the game.
    ui = ownedByUi[e.id];
    // The UI's return value is ignored after the Down: ownership cannot change in the middle of a
    // drag.
    if (ui && uiPointerHandler()) uiPointerHandler()(e);
    // Ids are reused, so the entry must go with the Up.
    if (e.phase == PointerPhase::Up) ownedByUi.erase(e.id);
  }
  if (!ui && gamePointerHandler()) gamePointerHandler()(e);
}

namespace {

class SdlWindowDriver final : public FrameDriver {
 public:
  explicit SdlWindowDriver(Host& host) : m_host(host) {}
  // Order matters: the render service lets go of the renderer first, then the renderer is
  // destroyed while its GL context still exists, then the context and the window go. The null
  // checks cover an Open that stopped part way.
  ~SdlWindowDriver() override {
    DriverScope driver;
    RenderService::Instance().SetWindowRenderer(nullptr, 0, 0);
    m_renderer.reset();
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  // Returns false at the first step that fails and leaves the cleanup to the destructor. The GL
  // attributes have to be set before the window and context are created, since SDL applies them at
  // creation.
  bool Open() {
    DriverScope driver;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive once, as fingers
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return Fail("SDL video");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    auto& rs = RenderService::Instance();
    int w = rs.screenWidth(), h = rs.screenHeight();
    // Keep the phone's aspect but fit the desktop.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
      // One factor for both sides keeps the aspect, and the cap of 1 means the window is never
      // enlarged. For a 1080x2400 screen on a 1920x1040 desktop the height decides: 0.92 * 1040 /
      // 2400 is about 0.399, giving a 430x956 window.
      float fit = std::min(1.0f, std::min(0.92f * float(usable.w) / float(w), 0.92f * float(usable.h) / float(h)));
      w = int(float(w) * fit);
      h = int(float(h) * fit);
    }
    m_window = SDL_CreateWindow("Nubra", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) return Fail("window");
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) return Fail("GLES 3 context");
    SDL_GL_MakeCurrent(m_window, m_context);
    // Not a failure: the delay in EndFrame still holds the frame rate when a target is set.
    if (SDL_GL_SetSwapInterval(1) != 0) Console::Info("vsync unavailable; frames are throttled by timer");
    m_renderer = CreateGLRenderer();
    // Starts the clock here so that the first delta counts from the opening of the window, not
    // from counter zero.
    m_last = SDL_GetPerformanceCounter();
    // Needs the window and the renderer. From here on the size is in drawable pixels, which on a
    // high-DPI display can exceed the size asked for above.
    UpdateSize();
    EventsFile::Write("window", {{"width", m_width}, {"height", m_height}, {"driver", SDL_GetCurrentVideoDriver()}});
    // The game lays itself out for this screen: a replay takes the same one.
    if (Recording* r = m_host.recording())
      r->SetOption("--screen-size", std::to_string(m_width) + "x" + std::to_string(m_height));
    return true;
  }

  bool hasWindow() const override { return true; }

  // False means quit or close was seen; delta is then left untouched and later events stay in the
  // queue.
  bool BeginFrame(float& delta) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (!Handle(e)) return false;
    }
    uint64_t now = SDL_GetPerformanceCounter();
    double dt = double(now - m_last) / double(SDL_GetPerformanceFrequency());
    m_last = now;
    m_frameStart = now;
    // A long stall (window dragged, debugger) must not become one huge simulation step.
    delta = float(std::clamp(dt, 0.0, double(m_host.world().clock().maximumDeltaTime)));
    return true;
  }

  void EndFrame() override {
    // Read again each frame, so a resize reaches the renderer and the input state before this
    // frame is drawn.
    UpdateSize();
    {
      DriverScope driver;
      m_renderer->RenderFrame(m_host.world(), m_width, m_height);
      SDL_GL_SwapWindow(m_window);
    }
    // Zero or a negative target means no timer limit, leaving the pace to vsync if it is on.
    int fps = m_host.world().clock().targetFrameRate;
    if (fps > 0) {
      double budget = 1.0 / double(fps);
      double used = double(SDL_GetPerformanceCounter() - m_frameStart) / double(SDL_GetPerformanceFrequency());
      // Sleeps only when more than 2 ms are left, because SDL_Delay may overshoot. At 60 frames a
      // second the budget is 16.67 ms: after 10 ms of work it sleeps 6 ms (6.67 cut to whole
      // milliseconds), after 15 ms not at all.
      if (used < budget - 0.002) SDL_Delay(Uint32((budget - used) * 1000.0));
    }
  }

 private:
  bool Fail(const char* what) {
    std::cerr << "nubra: cannot open the " << what << ": " << SDL_GetError() << "\n";
    return false;
  }

  void UpdateSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    // At least 1 each way, so the sizes passed on are never zero.
    m_width = std::max(1, w);
    m_height = std::max(1, h);
    RenderService::Instance().SetWindowRenderer(m_renderer.get(), m_width, m_height);
    Input::SetScreenSize({float(m_width), float(m_height)});
  }

  // Window pixels (top-left origin) to drawable pixels from the bottom-left corner.
  Vector2 ToScreen(float x, float y) const {
    // The two sizes differ on high-DPI displays. With a 400x800 window and an 800x1600 drawable, a
    // click at (100, 200) becomes (200, 1600 - 400) = (200, 1200).
    int ww = 1, wh = 1;
    SDL_GetWindowSize(m_window, &ww, &wh);
    float sx = float(m_width) / float(std::max(1, ww)), sy = float(m_height) / float(std::max(1, wh));
    return {x * sx, float(m_height) - y * sy};
  }

  // Maps SDL's finger id to the smallest free number from 1 up, as 0 is the mouse. If fingers 1
  // and 2 are down and 1 lifts, the next new finger gets 1 again.
  int FingerId(SDL_FingerID f) {
    auto it = m_fingers.find(f);
    if (it != m_fingers.end()) return it->second;
    int id = 1;
    for (;; ++id) {
      bool used = false;
      for (auto& [_, v] : m_fingers) used |= v == id;
      if (!used) break;
    }
    return m_fingers[f] = id;
  }

  // Returns false only for quit and window close, which ends BeginFrame early.
  bool Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: return false;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: return false;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED: m_host.SetPaused(true); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED: m_host.SetPaused(false); break;
          default: break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
          m_mouseDown = true;
          WindowInput::DispatchPointer({0, PointerPhase::Down, ToScreen(float(e.button.x), float(e.button.y))});
        }
        break;
      case SDL_MOUSEMOTION:
        // Movement without the left button held is dropped, so hovering sends no pointer events.
        if (m_mouseDown)
          WindowInput::DispatchPointer({0, PointerPhase::Move, ToScreen(float(e.motion.x), float(e.motion.y))});
        break;
      case SDL_MOUSEBUTTONUP:
        // An Up is sent only for a press seen here, keeping Down and Up paired.
        if (e.button.button == SDL_BUTTON_LEFT && m_mouseDown) {
          m_mouseDown = false;
          WindowInput::DispatchPointer({0, PointerPhase::Up, ToScreen(float(e.button.x), float(e.button.y))});
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(m_window, &ww, &wh);
        // SDL gives finger positions as fractions of the window, so they are scaled to window
        // units first to share the mouse's conversion.
        Vector2 p = ToScreen(e.tfinger.x * float(ww), e.tfinger.y * float(wh));
        PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                             : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                      : PointerPhase::Move;
        int id = FingerId(e.tfinger.fingerId);
        WindowInput::DispatchPointer({id, phase, p});
        // Released after the dispatch, so the Up still carries the finger's own number.
        if (phase == PointerPhase::Up) m_fingers.erase(e.tfinger.fingerId);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Auto-repeat is filtered out: a held key gives one down and one up.
        if (e.key.repeat == 0) WindowInput::DispatchKey(SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        break;
      default: break;
    }
    return true;
  }

  Host& m_host;
  SDL_Window* m_window = nullptr;
  SDL_GLContext m_context = nullptr;
  std::unique_ptr<Renderer> m_renderer;
  // Performance counter ticks, not seconds.
  uint64_t m_last = 0, m_frameStart = 0;
  int m_width = 1, m_height = 1;
  bool m_mouseDown = false;
  std::map<SDL_FingerID, int> m_fingers;
};

}  // namespace

// When Open fails, the driver is destroyed on return and releases whatever it had opened.
std::unique_ptr<FrameDriver> CreateWindowDriver(Host& host) {
  auto driver = std::make_unique<SdlWindowDriver>(host);
  if (!driver->Open()) return nullptr;
  return driver;
}

void RegisterWindowModule(Host& host) {
  host.SetWindowDriverFactory([](Host& h) { return CreateWindowDriver(h); });
  // Scripted presses go where a finger's would: to the UI first.
  Input::scriptedPointerRoute() = [](PointerStep step, Vector2 p, int id) {
    PointerPhase phase = step == PointerStep::Down ? PointerPhase::Down
                         : step == PointerStep::Up ? PointerPhase::Up
                                                   : PointerPhase::Move;
    WindowInput::DispatchPointer({id, phase, p});
  };
  // What a recorded window run's player did, replayed through the same routes.
  auto& a = host.scenario();
  a.Register("window_pointer", "a recorded pointer event {\"id\", \"phase\": down|move|up, \"x\", \"y\"}",
             [](const nlohmann::json& step) {
               // Checked before anything is dispatched, so a malformed step throws without leaving
               // a half-made event.
               if (!step.contains("x") || !step.contains("y") || !step["x"].is_number() || !step["y"].is_number() ||
                   !step.contains("phase") || !step["phase"].is_string())
                 throw std::invalid_argument("needs 'phase' (down, move, up) and numbers 'x', 'y'");
               std::string phase = step["phase"].get<std::string>();
               if (phase != "down" && phase != "move" && phase != "up")
                 throw std::invalid_argument("'phase' must be down, move or up, got '" + phase + "'");
               // A step without an id counts as pointer 0, the mouse.
               WindowInput::DispatchPointer({step.value("id", 0),
                                             phase == "down" ? PointerPhase::Down
                                             : phase == "up" ? PointerPhase::Up
                                                             : PointerPhase::Move,
                                             {step["x"].get<float>(), step["y"].get<float>()}});
             });
  a.Register("window_key", "a recorded key event {\"key\", \"down\"}", [](const nlohmann::json& step) {
    if (!step.contains("key") || !step["key"].is_string() || !step.contains("down") || !step["down"].is_boolean())
      throw std::invalid_argument("needs a text 'key' and a bool 'down'");
    WindowInput::DispatchKey(step["key"].get<std::string>(), step["down"].get<bool>());
  });
}

}  // namespace Platform
