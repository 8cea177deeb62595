#pragma once
// Tiny animation components: a light fading out, an object facing the camera, an image
// colour running along a curve, an object moving between two local positions.
#include <vector>

#include "gameplay/visual/NubraImage.h"
#include "platform/math/Color.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Curve.h"
#include "platform/tween/Tween.h"

namespace Nubra {

class LightTimer : public Platform::Component {
 public:
  LightTimer() : Component(Platform::Steps::Frame) {}
  float lifetime = 1.0f;
  float startIntensity = 0.0f;
  void OnStart() override;
  void OnFrame() override;
};

class LookAt : public Platform::Component {
 public:
  LookAt() : Component(Platform::Steps::Frame) {}
  Platform::Ref<Platform::SceneObject> m_target;  // the main camera's object, taken at start
  void OnStart() override;
  void OnFrame() override;
};

// What a curve does after its last key: holds the end value, starts over, or runs back.
enum class CurveWrap { Clamp = 0, Loop = 1, PingPong = 2 };

class AutoAnimateColor : public Platform::Component {
 public:
  AutoAnimateColor() : Component(Platform::Steps::Frame) {}
  Platform::Ref<NubraImage> img;
  std::vector<Platform::Color> colors;
  Platform::Curve curve = Platform::Curve::Line(0, 0, 1, 1);
  float speed = 1.0f;
  // Curves hold their last value; a pulse that runs for the whole game wraps instead.
  CurveWrap m_curveWrap = CurveWrap::Clamp;
  void SetValue(int i);
  // The blend between the two colours at `time` (seconds × speed, wrapped).
  float Blend(float time) const;
  void OnFrame() override;

 protected:
  virtual void Apply(Platform::Color c);
};

// The same over a raw (texture) image.
class AutoAnimateRawImgColor : public AutoAnimateColor {};

class AutoMoveGameObject : public Platform::Component {
 public:
  float m_delay = 0.0f;
  float m_pause = 0.0f;
  float m_duration = 0.5f;
  Platform::Ease m_ease = Platform::Ease::Linear;
  Platform::Ref<Platform::SceneObject> m_target;
  std::vector<Platform::Vector3> m_localPoses;
  bool m_Yoyo = true;
  float m_currentPause = 0.0f;
  Platform::Tween m_tween;

  void OnEnable() override;
  void OnDisable() override;
  void Move();
};

}  // namespace Nubra
