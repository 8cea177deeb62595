/*
 * Runs a hidden test panel over the game. While it is closed, pointer presses are turned into
 * corner codes and compared with the configured sequence; a match opens it, and from then on
 * presses go to the buttons instead. The buttons call QZSDK, whose static events come back through
 * Record into the list that Draw shows. ButtonRect serves both drawing and hit testing, so the two
 * cannot drift apart.
 */
#include "sdk/facade/TesterGUI.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "framework/core/Core.h"
#include "platform/host/EventsFile.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/World.h"
#include "sdk/analytics/FirebaseCrashlyticsService.h"
#include "sdk/facade/QZSDK.h"

namespace Mireo::VidavIzudid {

namespace {
constexpr const char* kPlacement = "TesterGUI";
}

// Y grows upwards here, so a large y is the top. On a 1000 x 2000 screen the point (100, 1900) is
// left of 150 and above 1700, which gives "TL". A point exactly on a limit is outside the corner.
std::string TesterGUI::CornerOf(Platform::Vector2 p, Platform::Vector2 size) {
  bool left = p.x<size.x * kCornerShare, right = p.x> size.x * (1 - kCornerShare);
  bool bottom = p.y<size.y * kCornerShare, top = p.y> size.y * (1 - kCornerShare);
  if (top && left) return "TL";
  if (top && right) return "TR";
  if (bottom && left) return "BL";
  if (bottom && right) return "BR";
  return {};
}

// Buttons are stacked downwards from 85% of the height, and y is the lower edge. On a 1000 x 2000
// screen the height is 140 and the gap 42, so button 0 has y = 1560 and button 1 has y = 1378. The
// index is not checked against the button count; Draw relies on that.
Platform::ScreenRect TesterGUI::ButtonRect(size_t index, Platform::Vector2 size) {
  float width = size.x * 0.6f, height = size.y * 0.07f, gap = height * 0.3f;
  float top = size.y * 0.85f;
  return {size.x * 0.2f, top - (index + 1) * height - index * gap, width, height};
}

void TesterGUI::OnCreate() {
  std::string configured = QZSDK::GetParameter("TESTER_GUI_SEQUENCE");
  std::stringstream in(configured.empty() ? "TL,TR,BR,BL" : configured);
  for (std::string code; std::getline(in, code, ',');) {
    // For a code of blanks only, the search returns npos and this erase empties the string; npos +
    // 1 then wraps to 0, so the next erase is harmless too.
    code.erase(0, code.find_first_not_of(' '));
    code.erase(code.find_last_not_of(' ') + 1);
    if (code == "TL" || code == "TR" || code == "BL" || code == "BR") m_sequence.push_back(code);
  }
  // With an empty sequence the first corner tap would already match, because OnPointerDown would
  // trim the taps to an empty list as well.
  if (m_sequence.empty()) m_sequence = {"TL", "TR", "BR", "BL"};
  m_buttons = {{"Show rewarded video", [] { QZSDK::ShowRewarded(kPlacement); }},
               {"Show interstitial", [] { QZSDK::ShowInterstitial(kPlacement); }},
               {"Show banner", [] { QZSDK::ShowBanner(); }},
               {"Hide banner", [] { QZSDK::HideBanner(); }},
               {"Crash test",
                [] {
                  if (auto c = Vantor::Core::GetService<Vantor::Native::IFirebaseCrashlyticsService>())
                    c->CrashlyticsCrash();
                }},
               {"Close", [this] { m_open = false; }}};
  m_pointer =
      Platform::Listen(Platform::Input::onPointerDown(), [this](const Platform::PointerEvent& e) { OnPointerDown(e); });
  // The draw event passes the world being drawn, so the panel appears only in the world that owns
  // this component.
  m_draw = Platform::Listen(Platform::Renderer::onDraw2D(), [this](Platform::World& w, Platform::DrawList2D& list) {
    if (&w == &world() && m_open) Draw(list);
  });
  std::pair<SdkEvent*, const char*> events[] = {{&QZSDK::InterstitialDisplayEvent, "interstitial displayed"},
                                                {&QZSDK::InterstitialCloseEvent, "interstitial closed"},
                                                {&QZSDK::InterstitialFailEvent, "interstitial failed"},
                                                {&QZSDK::VideoDisplayEvent, "video displayed"},
                                                {&QZSDK::VideoSuccessEvent, "video rewarded"},
                                                {&QZSDK::VideoCancelEvent, "video cancelled"},
                                                {&QZSDK::VideoFailEvent, "video failed"},
                                                {&QZSDK::BannerDisplayEvent, "banner displayed"}};
  // The callbacks hold a Ref and not a bare this, and check it on every call, since the static
  // events can outlive the component.
  Platform::Ref<TesterGUI> self(this);
  for (auto& [event, name] : events) {
    std::string label = name;
    m_adEvents.emplace_back(event, event->Subscribe([self, label] {
      if (auto* gui = self.get()) gui->Record(label);
    }));
  }
}

void TesterGUI::OnDestroy() {
  // SdkEvent keeps a subscriber until it is told otherwise, so each id has to be given back here.
  for (auto& [event, id] : m_adEvents) event->Unsubscribe(id);
  m_adEvents.clear();
}

void TesterGUI::Record(const std::string& name) {
  m_events.push_back(name);
  while (m_events.size() > kEventsShown) m_events.pop_front();
}

void TesterGUI::OnPointerDown(const Platform::PointerEvent& e) {
  Platform::Vector2 size = Platform::Input::screenSize();
  if (m_open) {
    for (size_t i = 0; i < m_buttons.size(); ++i)
      if (ButtonRect(i, size).Contains(e.position)) {
        // Written before the action, because the crash test may not return.
        Platform::EventsFile::Write("tester_gui", nlohmann::json{{"button", m_buttons[i].label}});
        m_buttons[i].action();
        return;
      }
    return;
  }
  std::string corner = CornerOf(e.position, size);
  if (corner.empty()) {
    // A press away from the corners starts the sequence over.
    m_taps.clear();
    return;
  }
  m_taps.push_back(corner);
  // The taps form a sliding window as long as the sequence, so a wrong start needs no reset: TL,
  // TL, TR, BR, BL drops the first TL and matches the default order.
  if (m_taps.size() > m_sequence.size()) m_taps.erase(m_taps.begin());
  if (m_taps == m_sequence) {
    m_taps.clear();
    m_open = true;
    Platform::EventsFile::Write("tester_gui", nlohmann::json{{"open", true}});
  }
}

void TesterGUI::Draw(Platform::DrawList2D& list) const {
  Platform::Vector2 size = Platform::Input::screenSize();
  list.AddQuad({0, 0, size.x, size.y}, {0.05f, 0.07f, 0.1f, 0.85f});
  float text = size.y * 0.03f;
  list.AddText("QZSDK tester", {size.x * 0.2f, size.y * 0.9f}, text * 1.3f, {1, 0.8f, 0.2f, 1});
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    Platform::ScreenRect r = ButtonRect(i, size);
    list.AddQuad(r, {0.2f, 0.45f, 0.8f, 1});
    list.AddText(m_buttons[i].label, {r.x + r.height * 0.3f, r.y + r.height * 0.3f}, text, {1, 1, 1, 1});
  }
  // The slot after the last button is where the event list starts; it runs downwards, newest
  // first.
  float y = ButtonRect(m_buttons.size(), size).y;
  for (auto it = m_events.rbegin(); it != m_events.rend(); ++it) {
    list.AddText(*it, {size.x * 0.2f, y}, text * 0.8f, {0.8f, 0.9f, 1, 1});
    y -= text;
  }
}

}  // namespace Mireo::VidavIzudid
