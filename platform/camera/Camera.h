#pragma once
// Perspective cameras: projection, frustum planes, world-to-screen mapping, the depth
// textures a camera asks the renderer for, and the full-screen passes applied to its image.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Layers.h"

namespace Platform {

class Material;
class Camera;

// A plane n·p + d = 0 whose normal points into the half-space it keeps.
struct Plane {
  Vector3 normal;
  float distance = 0.0f;
  float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
  bool GetSide(Vector3 p) const { return GetDistanceToPoint(p) > 0.0f; }
};

struct Ray {
  Vector3 origin;
  Vector3 direction;
  Vector3 GetPoint(float t) const { return origin + direction * t; }
};

// Flags a camera sets to have the renderer keep extra textures of its frame.
enum class DepthTextureMode : uint8_t { None = 0, Depth = 1, DepthNormals = 2 };
constexpr DepthTextureMode operator|(DepthTextureMode a, DepthTextureMode b) {
  return static_cast<DepthTextureMode>(uint8_t(a) | uint8_t(b));
}
constexpr DepthTextureMode operator&(DepthTextureMode a, DepthTextureMode b) {
  return static_cast<DepthTextureMode>(uint8_t(a) & uint8_t(b));
}
constexpr DepthTextureMode operator~(DepthTextureMode a) { return static_cast<DepthTextureMode>(~uint8_t(a) & 3); }
constexpr bool HasMode(DepthTextureMode set, DepthTextureMode m) { return (uint8_t(set) & uint8_t(m)) != 0; }

// A full-screen pass from the camera's image to the output with a material. Components
// that implement it add themselves to their camera while enabled.
class ImageEffect {
 public:
  virtual ~ImageEffect() = default;
  // Sets the material's properties for this frame; null skips the pass.
  virtual Material* PrepareImageEffect(Camera& camera, int screenWidth, int screenHeight) = 0;
};

class Camera : public Component {
 public:
  Camera() = default;
  ~Camera() override;

  // Designer-set.
  float m_fieldOfView = 60.0f;  // vertical, degrees
  float m_nearClip = 0.3f;
  float m_farClip = 1000.0f;
  Color m_backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  bool m_drawSky = true;  // clear with the scene's sky material when it has one
  int m_order = 0;        // cameras draw in ascending order
  // Layers of the objects this camera films (meshes, particles, trails).
  LayerMask m_cullingMask = LayerMask::Everything();
  // A camera with a target texture draws into that named texture (which UI images can
  // show by naming it as their sprite) instead of the screen, at the target's size.
  std::string m_targetTexture;
  int m_targetWidth = 512;
  int m_targetHeight = 512;

  bool Films(int layer) const { return m_cullingMask.Contains(layer); }
  bool rendersToTexture() const { return !m_targetTexture.empty(); }

  // Size of the image the camera draws into; the renderer sets it from the window.
  int pixelWidth() const { return m_pixelWidth; }
  int pixelHeight() const { return m_pixelHeight; }
  void SetPixelSize(int width, int height);
  float aspect() const { return m_pixelHeight > 0 ? float(m_pixelWidth) / float(m_pixelHeight) : 1.0f; }
  float fieldOfView() const { return m_fieldOfView; }
  void SetFieldOfView(float degrees) { m_fieldOfView = degrees; }
  // 2·atan(tan(vertical / 2)·aspect), degrees.
  static float HorizontalFieldOfView(float verticalDegrees, float aspect);

  DepthTextureMode depthTextureMode = DepthTextureMode::None;
  bool postProcessing = false;  // post-processing passes of this camera run

  // View space looks along +Z (left-handed), without the object's scale.
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;
  // The projection as used when rendering into a texture (the image is not flipped here,
  // so it equals the plain projection; kept as its own name for effect code).
  Matrix4x4 TextureProjectionMatrix() const { return projectionMatrix(); }

  // Left, right, bottom, top, near, far; normals point inside the frustum.
  std::array<Plane, 6> CalculateFrustumPlanes() const;
  static std::array<Plane, 6> CalculateFrustumPlanes(const Matrix4x4& worldToClip);
  // CalculateFrustumPlanes()'s answer, worked out again only when the camera's pose or lens
  // has changed since it was last asked: every spawn point of the city asks each frame.
  const std::array<Plane, 6>& frustumPlanes() const;
  // Pixels from the bottom-left corner; z = distance in front of the camera (negative behind).
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Ray ScreenPointToRay(Vector2 pixel) const;

  // The camera tagged "MainCamera" (else the first camera), or null.
  static Camera* main();
  static const std::vector<Camera*>& allCameras() { return s_cameras; }

  void AddImageEffect(ImageEffect* effect);
  void RemoveImageEffect(ImageEffect* effect);
  const std::vector<ImageEffect*>& imageEffects() const { return m_effects; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  // What the planes depend on: equal values give equal planes.
  struct Lens {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 0, aspect = 0, nearClip = 0, farClip = 0;
    bool operator==(const Lens&) const = default;
  };
  int m_pixelWidth = 720;
  int m_pixelHeight = 1280;
  mutable bool m_planesValid = false;
  mutable Lens m_planesLens;
  mutable std::array<Plane, 6> m_planes{};
  std::vector<ImageEffect*> m_effects;
  static inline std::vector<Camera*> s_cameras;
};

}  // namespace Platform
