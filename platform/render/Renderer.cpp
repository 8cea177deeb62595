/*
 * Holds the hooks and fade colour that renderers share, chooses the cameras and meshes of a frame,
 * counts a frame without drawing it, and encodes images as PNG. The counting pass walks the
 * cameras itself rather than through CamerasToDraw, but applies the same CameraFilms test before
 * culling. It then invokes both hooks, so their subscribers run in headless frames too.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/effects/FadeImage.h"
#include "platform/io/AtomicFile.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace Platform {

// The static is made on the first call, so subscribers may arrive during static initialisation of
// other files.
Event<World&, EffectDrawList&>& Renderer::onCollectEffects() {
  static Event<World&, EffectDrawList&> e;
  return e;
}
Event<World&, DrawList2D&>& Renderer::onDraw2D() {
  static Event<World&, DrawList2D&> e;
  return e;
}
Color& Renderer::screenFade() {
  static Color c = Color::clear();
  return c;
}

Color Renderer::CurrentFade(World& world) {
  // A copy, so picking a stronger image leaves screenFade() untouched. Colours are not blended:
  // with alphas 0.3 here and 0.5, 0.5 on two images, the first image found wins, since a tie does
  // not replace.
  Color f = screenFade();
  std::vector<FadeImage*> fades;
  world.FindObjectsOfType(fades);
  for (FadeImage* img : fades)
    if (img->isActiveAndEnabled() && img->alpha() > f.a) f = img->color();
  return f;
}

std::vector<Camera*> CamerasToDraw(int width, int height) {
  std::vector<Camera*> cams;
  for (Camera* c : Camera::allCameras())
    if (c->isActiveAndEnabled()) cams.push_back(c);
  // Stable, so cameras of equal m_order keep their order in allCameras() and overlap the same way
  // each frame.
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->m_order < b->m_order; });
  for (Camera* c : cams)
    if (c->rendersToTexture())
      c->SetPixelSize(c->m_targetWidth, c->m_targetHeight);
    else
      c->SetPixelSize(width, height);
  return cams;
}

bool CameraFilms(const Camera& camera, const MeshRenderer& r) {
  return r.m_visible && !r.forceRenderingOff() && r.isActiveAndEnabled() && camera.Films(r.sceneObject().layer());
}

void NullRenderer::RenderFrame(World& world, int width, int height) {
  m_stats = {};
  // Cameras keep the size the real screen gave them: counting must not change the view.
  for (Camera* cam : Camera::allCameras()) {
    if (!cam->isActiveAndEnabled()) continue;
    if (cam->rendersToTexture()) {
      cam->SetPixelSize(cam->m_targetWidth, cam->m_targetHeight);
      ++m_stats.textureTargets;
    }
    const auto& planes = cam->frustumPlanes();
    for (MeshRenderer* r : MeshRenderer::all()) {
      if (!CameraFilms(*cam, *r)) continue;
      Vector3 p = r->transform().position();
      bool out = false;
      // Length of the scaled size, used as a bounding sphere: scale (2,2,2) and size (1,2,2) give
      // (2,4,4), so 6. A centre at -7 from any one plane is culled, at -5 it is counted as drawn.
      float radius = Vector3::Scale(r->transform().lossyScale(), r->m_size).magnitude();
      for (const Plane& pl : planes)
        if (pl.GetDistanceToPoint(p) < -radius) out = true;
      // Counted per camera: a mesh filmed by two cameras adds two.
      if (out)
        ++m_stats.culled;
      else
        ++m_stats.drawCalls;
    }
  }
  // The gathered billboards and ribbons do not enter the counts; 2D commands do, one draw each.
  EffectDrawList fx;
  onCollectEffects().Invoke(world, fx);
  DrawList2D list;
  list.screenSize = {float(width), float(height)};
  onDraw2D().Invoke(world, list);
  m_stats.drawCalls += int(list.commands().size());
}

bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba) {
  std::string bytes;
  // Captures nothing, so it converts to the plain function pointer stb takes; the string travels
  // through ctx.
  auto sink = [](void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size_t(size));
  };
  if (!stbi_write_png_to_func(sink, &bytes, width, height, 4, rgba.data(), width * 4)) {
    Console::Error("screenshot: PNG encoding failed");
    return false;
  }
  // With an error code the call does not throw on a filesystem error; a missing directory then
  // surfaces as the write's failure.
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  FileWriteResult r = WriteFileAtomically(path, bytes);
  if (!r.ok) {
    Console::Error("screenshot: cannot write '" + path.string() + "': " + r.message);
    return false;
  }
  return true;
}

}  // namespace Platform
