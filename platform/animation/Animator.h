#pragma once
// A parameter-driven state machine for procedural animation: named float and bool
// parameters, states chosen by conditions on them (the first state whose conditions all
// hold), and a rebind that returns the animated parts to their rest pose. What a state
// looks like is up to the components that read it (a procedural gait, for example).
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

namespace Platform {

struct AnimatorCondition {
  enum class Op { Greater, Less, IsTrue, IsFalse };
  std::string parameter;
  Op op = Op::Greater;
  float value = 0.0f;
};

struct AnimatorState {
  std::string name;
  std::vector<AnimatorCondition> conditions;  // all must hold; none: always
};

class Animator : public Component {
 public:
  Animator() : Component(Steps::Frame) {}

  // Designer-set.
  std::vector<AnimatorState> m_states;
  std::vector<std::string> m_floatParameters;
  std::vector<std::string> m_boolParameters;

  // Setting an undeclared parameter declares it (done once, at load or first use).
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;

  // Back to the rest pose and the state chosen by the current parameters, time 0.
  void Rebind();
  // Raised by Rebind: pose drivers put their parts back at rest.
  Event<> onRebind;

  int currentState() const { return m_current; }
  const std::string& currentStateName() const;
  float stateTime() const { return m_stateTime; }
  // Evaluates the states now (also done every frame).
  void Evaluate();

  void OnCreate() override;
  void OnFrame() override;

 private:
  struct FloatParam {
    std::string name;
    float value = 0.0f;
  };
  struct BoolParam {
    std::string name;
    bool value = false;
  };
  bool Holds(const AnimatorCondition& c) const;
  std::vector<FloatParam> m_floats;
  std::vector<BoolParam> m_bools;
  int m_current = -1;
  float m_stateTime = 0.0f;
};

}  // namespace Platform
