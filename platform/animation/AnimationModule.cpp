/*
 * Registers the animator and the procedural gait so that both can be filled from JSON. Plain
 * members are bound as fields, while the state and pose lists have setters that check each entry
 * and build it by hand. Conditions are written as short strings, which are parsed into a
 * parameter, an operator and a number. Malformed input ends in a FieldError that quotes the
 * offending text or names what was expected.
 */
#include "platform/animation/AnimationModule.h"

#include <nlohmann/json.hpp>

#include "platform/animation/Animator.h"
#include "platform/animation/ProceduralGait.h"
#include "platform/host/Host.h"
#include "platform/templates/TypeRegistry.h"

namespace Platform {

using nlohmann::json;

namespace {

// "Speed > 3", "Speed < 0.2", "Zombie", "!Zombie".
AnimatorCondition ParseCondition(const json& j) {
  if (!j.is_string()) throw FieldError("a condition is a string like \"Speed > 3\" or \"!Zombie\", got " + j.dump());
  std::string s = j.get<std::string>();
  AnimatorCondition c;
  auto trim = [](std::string v) {
    while (!v.empty() && v.front() == ' ') v.erase(v.begin());
    while (!v.empty() && v.back() == ' ') v.pop_back();
    return v;
  };
  // The first '<' or '>' makes this a number comparison; without one the text is a bool test.
  // "Speed > 3" splits at index 6 into "Speed" and "3".
  size_t op = s.find_first_of("<>");
  if (op != std::string::npos) {
    c.parameter = trim(s.substr(0, op));
    c.op = s[op] == '>' ? AnimatorCondition::Op::Greater : AnimatorCondition::Op::Less;
    try {
      size_t used = 0;
      std::string number = trim(s.substr(op + 1));
      c.value = std::stof(number, &used);
      // stof stops quietly at the first character it can't use, so "3m" would pass as 3 without
      // this check. The throw is caught just below and becomes a FieldError, as does "Speed >= 3",
      // whose number part starts with '='.
      if (used != number.size()) throw std::invalid_argument(number);
    } catch (const std::exception&) {
      throw FieldError("condition \"" + s + "\": expected a number after '" + s[op] + "'");
    }
  } else {
    s = trim(s);
    c.op = !s.empty() && s[0] == '!' ? AnimatorCondition::Op::IsFalse : AnimatorCondition::Op::IsTrue;
    // Trimming again after the '!' is removed makes "! Zombie" equal to "!Zombie".
    c.parameter = trim(c.op == AnimatorCondition::Op::IsFalse ? s.substr(1) : s);
  }
  // Catches an empty string, a lone "!" and a comparison with nothing before the operator, such as
  // "> 3".
  if (c.parameter.empty()) throw FieldError("condition \"" + s + "\" names no parameter");
  return c;
}

}  // namespace

void RegisterAnimationTypes(TypeRegistry& types) {
  types.Register<Animator>("Animator")
      .Field("m_floatParameters", &Animator::m_floatParameters)
      .Field("m_boolParameters", &Animator::m_boolParameters)
      .Setter("m_states", [](Animator& a, const json& j, RefResolver& r) {
        if (!j.is_array()) throw FieldError("expected [{\"name\", \"when\": [conditions]}, ...]");
        // The decoded list replaces the old one instead of adding to it. Since clearing comes
        // first, an error in a later entry leaves the entries before it in the list.
        a.m_states.clear();
        for (const json& e : j) {
          if (!e.is_object() || !e.contains("name")) throw FieldError("a state needs a \"name\", got " + e.dump());
          AnimatorState s;
          FieldCodec<std::string>::Decode(e["name"], s.name, r);
          // A state without "when" has no conditions and therefore holds at any time, so states
          // listed after it are not reached by Animator::Evaluate.
          if (e.contains("when")) {
            if (!e["when"].is_array()) throw FieldError("state '" + s.name + "': \"when\" must be a list");
            for (const json& c : e["when"]) s.conditions.push_back(ParseCondition(c));
          }
          // List order is priority: Evaluate picks the first state that holds.
          a.m_states.push_back(std::move(s));
        }
      });
  types.Register<ProceduralGait>("ProceduralGait")
      .Field("m_speedParameter", &ProceduralGait::m_speedParameter)
      .Field("m_body", &ProceduralGait::m_body)
      .Field("m_leftArm", &ProceduralGait::m_leftArm)
      .Field("m_rightArm", &ProceduralGait::m_rightArm)
      .Field("m_leftLeg", &ProceduralGait::m_leftLeg)
      .Field("m_rightLeg", &ProceduralGait::m_rightLeg)
      .Setter("m_poses", [](ProceduralGait& g, const json& j, RefResolver& r) {
        if (!j.is_array()) throw FieldError("expected [{\"state\", \"stride\", ...}, ...]");
        g.m_poses.clear();
        for (const json& e : j) {
          if (!e.is_object() || !e.contains("state")) throw FieldError("a pose needs a \"state\", got " + e.dump());
          GaitPose p;
          FieldCodec<std::string>::Decode(e["state"], p.state, r);
          auto num = [&](const char* key, float& out) {
            // A key that is absent leaves the GaitPose default in place: a pose giving only
            // "state" and "armRaise" still has a stride of 30 degrees.
            if (e.contains(key)) FieldCodec<float>::Decode(e[key], out, r);
          };
          num("stride", p.stride);
          num("armSwing", p.armSwing);
          num("armRaise", p.armRaise);
          num("cadence", p.cadence);
          num("bounce", p.bounce);
          num("lean", p.lean);
          num("fullSpeed", p.fullSpeed);
          // The first pose in the list also serves states that have no pose of their own, so its
          // position matters.
          g.m_poses.push_back(std::move(p));
        }
      });
}

void RegisterAnimationModule(Host& host) { RegisterAnimationTypes(host.types()); }

}  // namespace Platform
