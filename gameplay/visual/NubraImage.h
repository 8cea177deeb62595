#pragma once
// Colour-adjustable UI images. The quad carries the adjustments in extra vertex channels
// for the image shader, in one layout for every image path:
//   uv1 = (outline alpha, 0), normal = outline rgb,
//   tangent = (grey-scale amount, hue shift, saturation, value).
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/render/DrawList2D.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace Nubra {

enum class GradientType { None = 0, Vertical = 1, Horizontal = 2 };
enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };

class NubraImage : public Platform::Component {
 public:
  NubraImage() = default;
  ~NubraImage() override;

  // The image.
  Platform::Color m_color = Platform::Color::white();
  std::string m_sprite;                      // texture of the sprite; empty: no sprite
  Platform::Vector4 m_spriteUV{0, 0, 1, 1};  // outer UV rectangle (uMin, vMin, uMax, vMax)
  Platform::Vector4 m_spritePadding;         // insets of the drawn area in pixels (left, bottom, right, top)
  Platform::Vector2 m_spriteSize{100, 100};
  ImageType m_type = ImageType::Simple;
  bool m_preserveAspect = false;
  Platform::Vector4 m_rect{0, 0, 100, 100};  // pixel-adjusted rectangle: x, y, width, height
  Platform::Vector2 m_pivot{0.5f, 0.5f};
  bool m_drawInOverlay = true;  // drawn by the 2D layer each frame

  // Adjustments.
  Platform::Color outlineColor = Platform::Color::black();
  float hueShift = 0.0f;
  float saturation = 1.0f;
  float value = 1.0f;
  float grayscale = 0.0f;
  GradientType gradientType = GradientType::None;
  Platform::Color gradientColor = Platform::Color::white();

  // The quad: bottom-left, top-left, top-right, bottom-right; triangles (0,1,2), (2,3,0).
  void BuildMesh(std::vector<Platform::UIVertex>& vertices, std::vector<uint32_t>& indices) const;
  // The rectangle the sprite path draws into (padding and aspect applied).
  Platform::ScreenRect DrawingRect() const;
  // Geometry must be rebuilt (the canvas group changed values).
  void SetVerticesDirty() { ++m_geometryVersion; }
  uint32_t geometryVersion() const { return m_geometryVersion; }

  void OnEnable() override;
  void OnDisable() override;
  static const std::vector<NubraImage*>& all() { return s_all; }

 private:
  uint32_t m_geometryVersion = 0;
  static inline std::vector<NubraImage*> s_all;
};

// Hands its values to every child image (inactive ones included) when they change.
class NubraCanvasGroup : public Platform::Component {
 public:
  NubraCanvasGroup() : Component(Platform::Steps::Late) {}
  std::vector<Platform::Ref<NubraImage>> m_nubraImages;
  Platform::Color outlineColor = Platform::Color::black();
  float hueShift = 0.0f;
  float saturation = 1.0f;
  float value = 1.0f;
  float grayscale = 0.0f;

  void CollectImages();
  // Copies the values into the images now when any differs from the last applied.
  void Apply(bool force = false);
  void OnCreate() override;
  void OnLateFrame() override { Apply(); }

 private:
  bool m_applied = false;
  Platform::Color m_lastOutline;
  float m_last[4] = {0, 0, 0, 0};
};

// Draws every active image that asks for it into the 2D layer.
void DrawNubraImages(Platform::DrawList2D& list);

}  // namespace Nubra
