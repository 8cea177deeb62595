/*
 * Connects rendering to the host: it registers the component types, adds options, a scenario step,
 * drawing hooks and a snapshot section, and provides screenshots. RenderService draws with the
 * window's renderer if one is set and otherwise creates an offscreen one on demand, which is
 * released at shutdown. CollectEffects translates live particles and trails into draw data for
 * both the renderer hook and the snapshot, so the two agree. RegisterRenderModule ties these
 * together and may run once per host, though the process-wide hooks are added only the first time.
 */
#include "platform/render/RenderModule.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/effects/CameraShake.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/effects/TrailRenderer.h"
#include "platform/host/EventsFile.h"
#include "platform/host/Host.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/render/DriverScope.h"
#include "platform/render/GLContext.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/ProcessServices.h"
#include "platform/runtime/Time.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/templates/TypeRegistry.h"

namespace Platform {

RenderService& RenderService::Instance() { return ProcessServices::Get<RenderService>(); }

void RenderService::SetWindowRenderer(Renderer* renderer, int width, int height) {
  m_window = renderer;
  m_windowW = width;
  m_windowH = height;
}

// Creates the context and renderer on first use and makes the context current on every successful
// call, so the caller can draw at once. Returns null if no context can be had.
Renderer* RenderService::OffscreenRenderer() {
  if (m_offscreen) {
    m_gl->MakeCurrent();
    return m_offscreen.get();
  }
  // A failure is remembered, so later screenshots neither try again nor repeat the error.
  if (m_glFailed) return nullptr;
  DriverScope driver;
  std::string error;
  m_gl = OffscreenGL::Create(screenWidth(), screenHeight(), &error);
  if (!m_gl) {
    m_glFailed = true;
    Console::Error("no GL context for offscreen rendering (" + error + ")");
    return nullptr;
  }
  // The context must be current before the renderer is created, since GL calls act on the current
  // context.
  m_gl->MakeCurrent();
  m_offscreen = CreateGLRenderer();
  return m_offscreen.get();
}

void RenderService::ReleaseOffscreen() {
  DriverScope driver;
  // The renderer goes first, while the context its GL objects belong to still exists.
  m_offscreen.reset();
  m_gl.reset();
}

// Draws a new frame of the world instead of copying what is on screen. False means there was no
// renderer, or reading the pixels or writing the file failed; the event is written only after the
// file is.
bool RenderService::Screenshot(World& world, const std::filesystem::path& file) {
  Renderer* r = m_window;
  // Size and renderer belong together: the window's size for its renderer, the configured screen
  // size for the offscreen one.
  int w = m_windowW, h = m_windowH;
  if (!r) {
    r = OffscreenRenderer();
    w = screenWidth();
    h = screenHeight();
  }
  if (!r) return false;
  DriverScope driver;
  r->RenderFrame(world, w, h);
  std::vector<uint8_t> rgba;
  if (!r->ReadPixels(w, h, rgba)) return false;
  if (!WritePng(file, w, h, rgba)) return false;
  EventsFile::Write("screenshot",
                    {{"file", file.string()}, {"width", w}, {"height", h}, {"drawCalls", r->stats().drawCalls}});
  return true;
}

// The strings are the names under which the members are known outside the code, so renaming a
// member need not change them. Field gives direct access to a member, while Property goes through
// a getter and a setter.
void RegisterRenderTypes(Host& host) {
  auto& t = host.types();
  t.Register<MeshRenderer>("MeshRenderer")
      .Field("m_mesh", &MeshRenderer::m_mesh)
      .Field("m_color", &MeshRenderer::m_color)
      .Field("m_texture", &MeshRenderer::m_texture)
      .Field("m_material", &MeshRenderer::m_material)
      .Field("m_static", &MeshRenderer::m_static)
      .Field("m_visible", &MeshRenderer::m_visible)
      .Field("m_size", &MeshRenderer::m_size)
      .Field("m_center", &MeshRenderer::m_center)
      .Field("m_tiling", &MeshRenderer::m_tiling);
  t.Register<Light>("Light")
      .Field("m_type", &Light::m_type)
      .Field("m_color", &Light::m_color)
      .Property("m_intensity", &Light::intensity, &Light::SetIntensity)
      .Field("m_range", &Light::m_range);
  t.Register<SceneLighting>("SceneLighting")
      .Field("m_ambient", &SceneLighting::m_ambient)
      .Field("m_fog", &SceneLighting::m_fog)
      .Field("m_fogColor", &SceneLighting::m_fogColor)
      .Field("m_fogStart", &SceneLighting::m_fogStart)
      .Field("m_fogEnd", &SceneLighting::m_fogEnd)
      .Field("m_sky", &SceneLighting::m_sky)
      .Field("m_skyColor", &SceneLighting::m_skyColor)
      .Field("m_horizonColor", &SceneLighting::m_horizonColor)
      .Field("m_skyTexture", &SceneLighting::m_skyTexture)
      .Field("m_skyTiling", &SceneLighting::m_skyTiling);
  t.Register<Camera>("Camera")
      .Property("m_fieldOfView", &Camera::fieldOfView, &Camera::SetFieldOfView)
      .Field("m_nearClip", &Camera::m_nearClip)
      .Field("m_farClip", &Camera::m_farClip)
      .Field("m_backgroundColor", &Camera::m_backgroundColor)
      .Field("m_drawSky", &Camera::m_drawSky)
      .Field("m_order", &Camera::m_order)
      .Field("m_cullingMask", &Camera::m_cullingMask)
      .Field("m_targetTexture", &Camera::m_targetTexture)
      .Field("m_targetWidth", &Camera::m_targetWidth)
      .Field("m_targetHeight", &Camera::m_targetHeight);
  t.Register<VirtualCamera>("VirtualCamera")
      .Property("m_priority", &VirtualCamera::priority, &VirtualCamera::SetPriority)
      .Field("m_fieldOfView", &VirtualCamera::m_fieldOfView);
  t.Register<CameraBrain>("CameraBrain").Field("m_defaultBlend", &CameraBrain::m_defaultBlend);
}

// Appends to out without clearing it. Every particle becomes one billboard and every trail one
// ribbon, each carrying its object's layer; inactive or disabled components are left out.
void CollectEffects(World& world, EffectDrawList& out) {
  std::vector<ParticleSystem*> systems;
  world.FindObjectsOfType(systems);
  for (ParticleSystem* ps : systems) {
    if (!ps->isActiveAndEnabled()) continue;
    int layer = ps->sceneObject().layer();
    for (const Particle& p : ps->particles()) out.billboards.push_back({p.position, p.size, p.color, layer});
  }
  std::vector<TrailRenderer*> trails;
  world.FindObjectsOfType(trails);
  double now = world.clock().time;
  for (TrailRenderer* t : trails) {
    // A ribbon needs two points to have any length.
    if (!t->isActiveAndEnabled() || t->points().size() < 2) continue;
    Ribbon r;
    r.flat = true;
    r.layer = t->sceneObject().layer();
    for (const TrailPoint& p : t->points()) {
      // Age runs from 0 for a new point to 1 at the end of the trail's life: a point 0.5 s old in
      // a trail with m_time 2 gets 0.25. An m_time of zero counts as fully aged, which also avoids
      // dividing by zero. The clamp holds points that have outlived the trail at 1.
      float age = t->m_time > 0 ? std::clamp(float(now - p.time) / t->m_time, 0.0f, 1.0f) : 1.0f;
      r.points.push_back(p.position);
      r.widths.push_back(t->WidthAt(age));
      r.colors.push_back(t->ColorAt(age));
    }
    out.ribbons.push_back(std::move(r));
  }
}

// Draws each visible stick as a dark disc and a ring of radius m_handleRange, with a knob on top.
// Quads are given by corner and size, hence centre minus radius and twice the radius.
void DrawJoysticks(World& world, DrawList2D& list) {
  std::vector<Joystick*> sticks;
  world.FindObjectsOfType(sticks);
  for (Joystick* j : sticks) {
    if (!j->isActiveAndEnabled() || !j->backgroundVisible()) continue;
    Vector2 c = j->backgroundPosition();
    float r = j->m_handleRange;
    list.AddQuad({c.x - r, c.y - r, 2 * r, 2 * r}, Color(0, 0, 0, 0.25f), "builtin:circle");
    list.AddQuad({c.x - r, c.y - r, 2 * r, 2 * r}, Color(1, 1, 1, 0.7f), "builtin:ring");
    // Direction is scaled by the ring's radius, so at length 1 the knob's centre sits on the ring.
    // With r = 100 the knob's radius is 42, and it then reaches 42 beyond the ring.
    Vector2 k = c + j->Direction() * r;
    float kr = r * 0.42f;
    list.AddQuad({k.x - kr, k.y - kr, 2 * kr, 2 * kr}, Color(1, 1, 1, 0.85f), "builtin:circle");
  }
}

void DrawStats(World& world, DrawList2D& list) {
  if (!RenderService::Instance().showStats) return;
  // Frame rate from the smoothed frame time (real time in the window, the step headless).
  static float smoothed = 0;
  float dt = world.clock().unscaledDeltaTime;
  // The first frame sets the average and later ones move it a tenth of the way: from 0.020 s, a
  // frame of 0.030 s gives 0.021 s, shown as 48 fps. A frame with zero time leaves it alone.
  if (dt > 0) smoothed = smoothed > 0 ? smoothed + (dt - smoothed) * 0.1f : dt;
  float fps = smoothed > 0 ? 1.0f / smoothed : 0.0f;
  // Null without a window; the text then shows the frame rate alone.
  Renderer* r = RenderService::Instance().windowRenderer();
  std::string text = std::to_string(int(fps + 0.5f)) + " fps";
  if (r) text += "  <size=18>" + std::to_string(r->stats().drawCalls) + " draws</size>";
  Vector2 size = DrawList2D::MeasureText(text, 24);
  float top = list.screenSize.y;
  // The y axis points up, so positions are measured down from the top edge. The box ends 8 pixels
  // below it and leaves 8 pixels either side of the text.
  list.AddQuad({8, top - size.y - 16, size.x + 16, size.y + 8}, Color(0, 0, 0, 0.45f));
  list.AddText(text, {16, top - 10 - size.y * 0.8f}, 24, Color::white());
}

void RegisterRenderModule(Host& host) {
  RegisterRenderTypes(host);
  RenderService::Instance().SetScreenSize(0, 0);  // each run sets its own
  host.options().AddFlag("--show-stats", "draw frame rate and draw calls over the game",
                         [] { RenderService::Instance().showStats = true; });
  // The drawing hooks are process-wide: added once however many hosts a process makes.
  static bool hooked = false;
  // Without this guard a second host would subscribe again, and effects, joysticks and statistics
  // would be drawn twice. The hooks capture nothing and get the world as an argument, so they do
  // not depend on the host that installed them.
  if (!hooked) {
    hooked = true;
    // Live particles and trails of the effects simulation, and its shake requests.
    Renderer::onCollectEffects().Subscribe([](World& world, EffectDrawList& out) { CollectEffects(world, out); });
    CameraBrain::externalShake = [] { return CameraShake::Offset(Time::timeAsDouble()); };
    Renderer::onDraw2D().Subscribe([](World& world, DrawList2D& list) { DrawJoysticks(world, list); });
    Renderer::onDraw2D().Subscribe([](World& world, DrawList2D& list) { DrawStats(world, list); });
  }
  host.options().AddFlag("--landscape", "landscape screen (1280×720) instead of portrait",
                         [] { RenderService::Instance().SetLandscape(true); });
  host.options().Add(
      "--screen-size", "WxH", "the screen's size in pixels (a phone's, e.g. 1080x2340)", [](const std::string& v) {
        int w = 0, h = 0;
        char x = 0, extra = 0;
        // Exactly three conversions must succeed. The fourth, extra, catches trailing text:
        // "1080x2340" gives 3 and passes, "1080x2340px" gives 4 and is refused, and "1080" gives
        // 1.
        if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w < 64 || h < 64 || w > 8192 ||
            h > 8192)
          throw std::invalid_argument("expected WIDTHxHEIGHT between 64 and 8192, like 1080x2340, got '" + v + "'");
        RenderService::Instance().SetScreenSize(w, h);
      });
  host.scenario().Register(
      "screenshot", "write a PNG of the current frame to {\"file\"}", [&host](const nlohmann::json& step) {
        // The type is tested before the value is read as a string, and an empty name is refused
        // like a missing one.
        if (!step.contains("file") || !step["file"].is_string() || step["file"].get<std::string>().empty())
          throw std::invalid_argument("needs a string 'file'");
        RenderService::Instance().Screenshot(host.world(), step["file"].get<std::string>());
      });
  // Headless runs have no window to report its size: pointer steps use the render size.
  host.onBoot.Subscribe([] {
    // Read at boot and not during registration, when the size has just been reset and the options
    // above have not yet been applied.
    RenderService& rs = RenderService::Instance();
    Input::SetScreenSize({float(rs.screenWidth()), float(rs.screenHeight())});
  });
  host.onShutdown.Subscribe([&host] {
    const auto& file = host.runOptions().screenshot;
    // The final picture has to come before the release below, as it may need the offscreen
    // renderer, and while the world still exists.
    if (!file.empty()) RenderService::Instance().Screenshot(host.world(), file);
    RenderService::Instance().ReleaseOffscreen();
  });
  host.AddSnapshot("render", [&host] {
    EffectDrawList fx;
    // Gathers the effects exactly as a drawn frame would, so the counts cover active components
    // only and leave out trails with fewer than two points.
    CollectEffects(host.world(), fx);
    size_t trailPoints = 0;
    for (auto& r : fx.ribbons) trailPoints += r.points.size();
    // Counts the listed renderers, that is the enabled ones, whether or not a camera sees them;
    // visibleMeshes and culledMeshes below come from the counted frame.
    nlohmann::json s = {{"meshRenderers", MeshRenderer::all().size()},
                        {"cameras", Camera::allCameras().size()},
                        {"particles", fx.billboards.size()},
                        {"trails", fx.ribbons.size()},
                        {"trailPoints", trailPoints}};
    // What a frame of the current view would draw, counted without drawing (headless too).
    NullRenderer counter;
    RenderService& rs = RenderService::Instance();
    counter.RenderFrame(host.world(), rs.viewWidth(), rs.viewHeight());
    s["visibleMeshes"] = counter.stats().drawCalls;
    s["culledMeshes"] = counter.stats().culled;
    // Without a main camera the key is absent, so readers of the snapshot must allow for that.
    if (Camera* c = Camera::main()) {
      Vector3 p = c->transform().position();
      s["mainCamera"] = {p.x, p.y, p.z};
    }
    return s;
  });
}

}  // namespace Platform
