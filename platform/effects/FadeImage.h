#pragma once
// A full-screen colour drawn over everything while its object is active; the alpha of
// its colour is the fade. Renderers find the live ones with World::FindObjectsOfType.
#include "platform/math/Color.h"
#include "platform/runtime/Component.h"

namespace Platform {

class FadeImage : public Component {
 public:
  Color m_color = Color(0, 0, 0, 1);
  Color color() const { return m_color; }
  void SetColor(Color c) { m_color = c; }
  float alpha() const { return m_color.a; }
  void SetAlpha(float a) { m_color.a = a < 0 ? 0 : (a > 1 ? 1 : a); }
};

}  // namespace Platform
