#pragma once
// The renderer seam. A frame draws every enabled camera (sky, static batches, meshes,
// particles and trails, image-effect passes), then the 2D layer and the screen fade.
// The GL renderer draws with GLES 3; the null renderer walks the same scene and counts
// what it would draw, for headless runs.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/DrawList2D.h"
#include "platform/runtime/Event.h"

namespace Platform {

class World;
class Camera;
class MeshRenderer;

// Live particles and trails handed to the renderer each frame by the effects simulation.
struct Billboard {
  Vector3 position;
  float size = 0.1f;
  Color color = Color::white();
  int layer = 0;  // of the emitting object: cameras film the layers of their mask
};
struct Ribbon {
  std::vector<Vector3> points;  // oldest first
  std::vector<float> widths;    // one per point
  std::vector<Color> colors;    // one per point
  bool flat = false;            // lies on the ground (skid marks) instead of facing the camera
  int layer = 0;
};
struct EffectDrawList {
  std::vector<Billboard> billboards;
  std::vector<Ribbon> ribbons;
  void Clear() {
    billboards.clear();
    ribbons.clear();
  }
};

struct FrameStats {
  int drawCalls = 0;
  int textureTargets = 0;  // cameras drawn into a named texture
  int triangles = 0;
  int staticBatches = 0;
  int culled = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws the frame into the current target (window or offscreen surface) of the given size.
  virtual void RenderFrame(World& world, int width, int height) = 0;
  // The last frame as RGBA rows from the top; false when nothing can be read.
  virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) = 0;
  virtual bool drawsPixels() const = 0;
  // Waits until the GPU has finished the frame (benchmarks time whole frames with it).
  virtual void Finish() {}
  const FrameStats& stats() const { return m_stats; }

  // Hooks filled by the modules above: effects add particles and trails, the UI adds its
  // widgets to the 2D layer (drawn in order of subscription).
  // Both get the world being drawn.
  static Event<World&, EffectDrawList&>& onCollectEffects();
  static Event<World&, DrawList2D&>& onDraw2D();
  // Full-screen colour drawn over the 3D image (the screen fade); alpha 0 draws nothing.
  static Color& screenFade();
  // The fade to draw this frame: the strongest of screenFade() and the live fade images.
  static Color CurrentFade(World& world);

 protected:
  FrameStats m_stats;
};

// Counts what a frame would draw without drawing it: each visible mesh as one draw (no
// batching), culled meshes apart.
class NullRenderer final : public Renderer {
 public:
  void RenderFrame(World& world, int width, int height) override;
  bool ReadPixels(int&, int&, std::vector<uint8_t>&) override { return false; }
  bool drawsPixels() const override { return false; }
};

// GLES 3 renderer; needs a current GL context on the calling thread.
std::unique_ptr<Renderer> CreateGLRenderer();

// Writes RGBA rows (top first) as a PNG; false (logged) when the file cannot be written.
bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba);

// Cameras in drawing order (enabled, sorted by m_order), with their size set: the window's
// size, or their target's for cameras that draw into a texture.
std::vector<Camera*> CamerasToDraw(int width, int height);
// Whether the camera films this renderer: active, visible and on a layer of its mask.
bool CameraFilms(const Camera& camera, const MeshRenderer& renderer);

}  // namespace Platform
