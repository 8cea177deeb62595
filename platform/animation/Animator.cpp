/*
 * Chooses the current state from named float and bool parameters and tracks how long it has been
 * active. Other code sets parameters by name, and the frame step evaluates the states again before
 * it adds the frame's time. Parameters sit in small lists searched by name, where reading an
 * unknown one gives 0 or false.
 */
#include "platform/animation/Animator.h"

#include "platform/runtime/Time.h"

namespace Platform {

void Animator::OnCreate() {
  // Writing back what was read declares a missing parameter with its default and keeps a value set
  // earlier.
  for (const std::string& n : m_floatParameters) SetFloat(n, GetFloat(n));
  for (const std::string& n : m_boolParameters) SetBool(n, GetBool(n));
  Evaluate();
}

void Animator::SetFloat(std::string_view name, float value) {
  for (FloatParam& p : m_floats)
    if (p.name == name) {
      p.value = value;
      return;
    }
  m_floats.push_back({std::string(name), value});
}

float Animator::GetFloat(std::string_view name) const {
  for (const FloatParam& p : m_floats)
    if (p.name == name) return p.value;
  return 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
  for (BoolParam& p : m_bools)
    if (p.name == name) {
      p.value = value;
      return;
    }
  m_bools.push_back({std::string(name), value});
}

bool Animator::GetBool(std::string_view name) const {
  for (const BoolParam& p : m_bools)
    if (p.name == name) return p.value;
  return false;
}

const std::string& Animator::currentStateName() const {
  static const std::string none;
  // The range check covers both "no state" (-1) and a state list that has become shorter since the
  // last evaluation. The static empty string gives the returned reference something lasting to
  // refer to.
  return m_current >= 0 && m_current < int(m_states.size()) ? m_states[size_t(m_current)].name : none;
}

bool Animator::Holds(const AnimatorCondition& c) const {
  switch (c.op) {
    case AnimatorCondition::Op::Greater: return GetFloat(c.parameter) > c.value;
    case AnimatorCondition::Op::Less: return GetFloat(c.parameter) < c.value;
    case AnimatorCondition::Op::IsTrue: return GetBool(c.parameter);
    case AnimatorCondition::Op::IsFalse: return !GetBool(c.parameter);
  }
  return false;
}

void Animator::Evaluate() {
  int chosen = -1;
  for (size_t i = 0; i < m_states.size() && chosen < 0; ++i) {
    bool all = true;
    for (const AnimatorCondition& c : m_states[i].conditions) all = all && Holds(c);
    if (all) chosen = int(i);
  }
  // The time restarts only on a real change, so a state that keeps holding keeps its time. If no
  // state holds, the index is -1.
  if (chosen != m_current) {
    m_current = chosen;
    m_stateTime = 0.0f;
  }
}

void Animator::Rebind() {
  m_current = -1;
  Evaluate();
  // When no state holds, Evaluate finds -1 unchanged and leaves the time alone, so it is cleared
  // here. Listeners are called last and see the new state.
  m_stateTime = 0.0f;
  onRebind.Invoke();
}

void Animator::OnFrame() {
  Evaluate();
  m_stateTime += Time::deltaTime();
}

}  // namespace Platform
