/*
 * Turns a camera's pose and lens into matrices, frustum planes and mappings between world and
 * screen, and keeps the static list of enabled cameras that main() searches. World points pass
 * through the view matrix, then the projection, then the divide by w. ScreenPointToRay goes the
 * other way from the field of view and aspect, without inverting a matrix.
 */
#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/SceneObject.h"

namespace Platform {

// The static list holds raw pointers, so a destroyed camera must not stay in it.
Camera::~Camera() { std::erase(s_cameras, this); }

void Camera::SetPixelSize(int width, int height) {
  // At least one pixel each way, since ScreenPointToRay divides by both sizes: 0×0 becomes 1×1.
  m_pixelWidth = std::max(1, width);
  m_pixelHeight = std::max(1, height);
}

float Camera::HorizontalFieldOfView(float verticalDegrees, float aspect) {
  // 90° vertical at aspect 0.5 gives 2·atan(1·0.5), about 53.1°, not 45°: the tangents scale, not
  // the angles.
  return 2.0f * std::atan(std::tan(verticalDegrees * Math::Deg2Rad * 0.5f) * aspect) * Math::Rad2Deg;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  return Matrix4x4::Perspective(m_fieldOfView, aspect(), m_nearClip, m_farClip);
}

std::array<Plane, 6> Camera::CalculateFrustumPlanes() const {
  return CalculateFrustumPlanes(projectionMatrix() * worldToCameraMatrix());
}

const std::array<Plane, 6>& Camera::frustumPlanes() const {
  const Transform& t = transform();
  const Lens lens{t.position(), t.rotation(), m_fieldOfView, aspect(), m_nearClip, m_farClip};
  // The cache is keyed by value, so direct writes to the public lens fields are noticed without a
  // dirty flag.
  if (!m_planesValid || !(lens == m_planesLens)) {
    m_planes = CalculateFrustumPlanes();
    m_planesLens = lens;
    m_planesValid = true;
  }
  return m_planes;
}

std::array<Plane, 6> Camera::CalculateFrustumPlanes(const Matrix4x4& m) {
  // Gribb/Hartmann: each plane is the last row plus or minus one of the others.
  Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
  auto make = [](Vector4 v) {
    Vector3 n{v.x, v.y, v.z};
    float len = n.magnitude();
    if (len <= 0.0f) return Plane{};
    // Dividing w by the same length keeps distances in world units: (0, 0, 2, -4) becomes normal
    // (0, 0, 1), distance -2.
    return Plane{n / len, v.w / len};
  };
  auto add = [](Vector4 a, Vector4 b) { return Vector4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; };
  auto sub = [](Vector4 a, Vector4 b) { return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; };
  return {make(add(r3, r0)), make(sub(r3, r0)), make(add(r3, r1)),
          make(sub(r3, r1)), make(add(r3, r2)), make(sub(r3, r2))};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
  Vector4 clip = projectionMatrix() * Vector4{view.x, view.y, view.z, 1.0f};
  // A w near zero cannot be divided by; such a point reports the image centre with its real view
  // depth.
  if (std::fabs(clip.w) < 1e-12f) return {0.5f, 0.5f, view.z};
  return {(clip.x / clip.w) * 0.5f + 0.5f, (clip.y / clip.w) * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * float(m_pixelWidth), v.y * float(m_pixelHeight), v.z};
}

Ray Camera::ScreenPointToRay(Vector2 pixel) const {
  float nx = pixel.x / float(m_pixelWidth) * 2.0f - 1.0f;
  float ny = pixel.y / float(m_pixelHeight) * 2.0f - 1.0f;
  float t = std::tan(m_fieldOfView * Math::Deg2Rad * 0.5f);
  Vector3 dirView{nx * t * aspect(), ny * t, 1.0f};
  Vector3 dir = (transform().rotation() * dirView).normalized();
  // The origin lies m_nearClip along the ray from the camera's position.
  return {transform().position() + dir * m_nearClip, dir};
}

Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : s_cameras) {
    // The first tagged camera in enabling order wins.
    if (c->sceneObject().CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

void Camera::AddImageEffect(ImageEffect* effect) {
  // Pointers are not owned, so an effect must remove itself before it dies.
  if (effect && std::find(m_effects.begin(), m_effects.end(), effect) == m_effects.end()) m_effects.push_back(effect);
}
void Camera::RemoveImageEffect(ImageEffect* effect) { std::erase(m_effects, effect); }

void Camera::OnEnable() {
  if (std::find(s_cameras.begin(), s_cameras.end(), this) == s_cameras.end()) s_cameras.push_back(this);
}
void Camera::OnDisable() { std::erase(s_cameras, this); }

}  // namespace Platform
