/*
 * Turns callback order into plain strings such as "a:start" that a test can compare as a list.
 * Hooks on the frame and disable callbacks let a test act in the middle of a step.
 */
#pragma once
// A component that writes every lifecycle callback it receives into a shared journal.
#include <string>
#include <vector>

#include "platform/runtime/SceneObject.h"

namespace Platform::Testing {

class Recorder : public Component {
 public:
  explicit Recorder(std::vector<std::string>* journal = nullptr, std::string label = "c",
                    Steps steps = Steps::Frame | Steps::Physics | Steps::Late)
      : Component(steps), m_journal(journal), m_label(std::move(label)) {}

  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnFrame() override {
    // Noted before the hook runs, so lines the hook causes come after this one.
    Note("frame");
    if (onFrame) onFrame(*this);
  }
  void OnPhysicsStep() override { Note("physics"); }
  void OnLateFrame() override { Note("late"); }
  void OnDisable() override {
    Note("disable");
    if (onDisable) onDisable(*this);
  }
  void OnDestroy() override { Note("destroy"); }

  std::function<void(Recorder&)> onFrame;
  std::function<void(Recorder&)> onDisable;

 private:
  void Note(const char* what) {
    if (m_journal) m_journal->push_back(m_label + ":" + what);
  }
  // Not owned. Null turns recording off; otherwise it must outlive the component, whose teardown
  // still writes here.
  std::vector<std::string>* m_journal;
  std::string m_label;
};

}  // namespace Platform::Testing
