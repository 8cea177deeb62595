#pragma once
// The quality-assurance overlay, made when the remote configuration switches it on
// ("TESTER_GUI_ON" = "TRUE"). Hidden until the screen corners are tapped in the
// configured order ("TESTER_GUI_SEQUENCE", corner codes TL, TR, BL, BR separated by
// commas; TL,TR,BR,BL by default); then it offers a rewarded video, an interstitial, the
// banner and hiding it, a crash test, and shows the last ten ad events.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

namespace Platform {
struct PointerEvent;
class DrawList2D;
class World;
struct ScreenRect;
}  // namespace Platform

namespace Mireo::VidavIzudid {

class SdkEvent;

class TesterGUI : public Platform::Component {
 public:
  static constexpr const char* kObjectName = "TesterGUI";
  static constexpr size_t kEventsShown = 10;
  // Share of the screen's width and height that counts as a corner.
  static constexpr float kCornerShare = 0.15f;

  struct Button {
    std::string label;
    std::function<void()> action;
  };

  void OnCreate() override;
  void OnDestroy() override;

  bool isOpen() const { return m_open; }
  const std::deque<std::string>& lastEvents() const { return m_events; }
  const std::vector<std::string>& sequence() const { return m_sequence; }
  // "TL", "TR", "BL", "BR" for a point near a corner of a screen of `size`, else "".
  static std::string CornerOf(Platform::Vector2 point, Platform::Vector2 size);
  // Where button `index` sits on a screen of `size` (one column in the middle).
  static Platform::ScreenRect ButtonRect(size_t index, Platform::Vector2 size);
  const std::vector<Button>& buttons() const { return m_buttons; }

 private:
  void OnPointerDown(const Platform::PointerEvent& e);
  void Draw(Platform::DrawList2D& list) const;
  void Record(const std::string& name);

  bool m_open = false;
  std::vector<std::string> m_sequence;
  std::vector<std::string> m_taps;
  std::deque<std::string> m_events;
  std::vector<Button> m_buttons;
  Platform::ScopedSubscription m_pointer;
  Platform::ScopedSubscription m_draw;
  std::vector<std::pair<SdkEvent*, Platform::SubscriptionId>> m_adEvents;
};

}  // namespace Mireo::VidavIzudid
