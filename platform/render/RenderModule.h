#pragma once
// The rendering module: component types (meshes, lights, scene lighting, cameras,
// virtual cameras), the "screenshot" scenario step, --screenshot and --landscape.
#include <filesystem>
#include <memory>

#include "platform/render/Renderer.h"

namespace Platform {

class Host;
class OffscreenGL;

class RenderService {
 public:
  static RenderService& Instance();

  // Size of the game's screen: portrait 720×1280 unless --landscape or --screen-size.
  int screenWidth() const { return m_width > 0 ? m_width : m_landscape ? 1280 : 720; }
  int screenHeight() const { return m_height > 0 ? m_height : m_landscape ? 720 : 1280; }
  void SetLandscape(bool landscape) { m_landscape = landscape; }
  // A phone's screen in pixels (0, 0: the default size).
  void SetScreenSize(int width, int height) {
    m_width = width;
    m_height = height;
  }

  // The window installs its renderer; without one, screenshots draw offscreen.
  void SetWindowRenderer(Renderer* renderer, int width, int height);
  Renderer* windowRenderer() const { return m_window; }
  // The size the game is drawn at: the window's while one draws, else the screen's.
  int viewWidth() const { return m_window ? m_windowW : screenWidth(); }
  int viewHeight() const { return m_window ? m_windowH : screenHeight(); }

  // Draws the current state of the world once and writes it as a PNG. False (logged)
  // when no GL context can be made or the file cannot be written.
  bool Screenshot(World& world, const std::filesystem::path& file);
  // The offscreen renderer (made on first use); null when GL is unavailable.
  Renderer* OffscreenRenderer();
  void ReleaseOffscreen();

  // Frame statistics drawn in the top-left corner (--show-stats).
  bool showStats = false;

 private:
  bool m_landscape = false;
  int m_width = 0, m_height = 0;
  Renderer* m_window = nullptr;
  int m_windowW = 0, m_windowH = 0;
  std::unique_ptr<OffscreenGL> m_gl;
  std::unique_ptr<Renderer> m_offscreen;
  bool m_glFailed = false;
};

// Component types of the render and camera modules (also used by tests).
void RegisterRenderTypes(Host& host);
// Particles and trails of the world as drawable billboards and ribbons.
void CollectEffects(World& world, EffectDrawList& out);
// The floating joysticks and the frame statistics in the 2D layer.
void DrawJoysticks(World& world, DrawList2D& list);
void DrawStats(World& world, DrawList2D& list);
void RegisterRenderModule(Host& host);

}  // namespace Platform
