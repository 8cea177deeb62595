/*
 * Connects the main screens to the host: it describes their component types and fields to the type
 * registry, adds scenario steps that drive the UI, and adds a snapshot that reports its state. The
 * steps find a control by object name among the visible ones, then send pointer or key events
 * through the same input layer for the whole screen instead of calling the control directly, so an
 * overlay can still block them. A step that cannot act throws std::invalid_argument with a message
 * meant for the scenario's writer. The snapshot only reads the manager and the buttons, and can be
 * taken when no manager exists.
 */
#include "ui/module/UIModule.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/utility/DelayedActionManager.h"
#include "gameplay/visual/NubraImage.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/host/Host.h"
#include "platform/input/Input.h"
#include "platform/runtime/SceneObject.h"
#include "platform/templates/TypeRegistry.h"
#include "platform/tween/TweenFields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/window/WindowDriver.h"
#include "ui/framework/AInfoPopup.h"
#include "ui/framework/MoveScaleFadeRectTfm.h"
#include "ui/framework/TypeName.h"
#include "ui/main/LeaveGamePopup.h"
#include "ui/main/LogoFade.h"
#include "ui/main/MainSceneManager.h"
#include "ui/main/MainSceneUIManager.h"
#include "ui/main/MoneyTopCanvas.h"
#include "ui/module/AdSteps.h"
#include "ui/panels/PanelsModule.h"
#include "ui/widgets/PushButton.h"
#include "ui/widgets/ShownButtons.h"
#include "ui/widgets/UISounds.h"

namespace Nubra {

using namespace Platform;
using nlohmann::json;

namespace {

bool Visible(const Component& c) { return IsShown(c); }
std::vector<PushButton*> VisibleButtons(World& world, const std::string& name) { return ShownButtons(world, name); }

// Walks up the parents and puts each name in front, so the root comes first: an object Ok under
// Popup under Canvas gives "Canvas/Popup/Ok". Error messages use it to tell apart objects that
// share a name.
std::string Path(const SceneObject& o) {
  std::string p = o.name();
  for (const Transform* t = o.transform().parent(); t; t = t->parent()) p = t->sceneObject().name() + "/" + p;
  return p;
}

// A missing field, a non-string value and an empty string all fail with the same message, so
// callers can rely on a non-empty result. The action only labels the error.
std::string StringField(const json& s, const char* field, const char* action) {
  if (!s.contains(field) || !s[field].is_string() || s[field].get<std::string>().empty())
    throw std::invalid_argument(std::string(action) + " needs a string '" + field + "'");
  return s[field].get<std::string>();
}

// The one visible button of that name, or an error listing what matched.
PushButton& OneButton(World& world, const std::string& name, const char* action) {
  // Exactly one match is required. With two visible buttons of one name the step fails rather than
  // picking one, since the choice would depend on search order.
  auto found = VisibleButtons(world, name);
  if (found.size() == 1) return *found.front();
  // Reached only on failure. This second, wider search ignores visibility, so the message can show
  // that a button exists but is hidden, for example "matches: Canvas/Shop/Buy (hidden)".
  std::vector<PushButton*> all;
  world.FindObjectsOfType(all);
  std::string list;
  for (PushButton* b : all)
    if (b->sceneObject().name() == name)
      list += (list.empty() ? "" : ", ") + Path(b->sceneObject()) + (Visible(*b) ? " (visible)" : " (hidden)");
  // The reason depends on whether the visible list was empty or held several, and the match list
  // is left out when no button found has the name.
  throw std::invalid_argument(
      std::string(action) + " '" + name +
      "': " + (found.empty() ? "no visible button has that name" : "several visible buttons have that name") +
      (list.empty() ? "" : "; matches: " + list));
}

Vector2 CentreOf(PushButton& b) { return ButtonCentre(b); }

const char* StateName(SelectionState s) {
  switch (s) {
    case SelectionState::Normal: return "normal";
    case SelectionState::Highlighted: return "highlighted";
    case SelectionState::Pressed: return "pressed";
    case SelectionState::Selected: return "selected";
    case SelectionState::Disabled: return "disabled";
  }
  // Reached only by a value outside the listed states, which is reported as normal. A new state
  // needs its own case above, or snapshots will show it as normal.
  return "normal";
}

// Builds the "ui" snapshot afresh from the world. The "manager" flag and the "buttons" list are
// present in each result, while the panel, popup and canvas keys exist only when a manager was
// found, so a reader should check "manager" first.
json Snapshot(World& world) {
  json s = json::object();
  AUIManager* ui = world.FindObjectOfType<AUIManager>();
  s["manager"] = ui != nullptr;
  if (ui) {
    // An empty string stands for no current panel, which keeps the key present and its type
    // constant. The root panel and active popup follow the same rule.
    s["currentPanel"] = ui->currentPanel() ? TypeName(ui->currentPanel()->GetType()) : "";
    s["rootPanel"] = ui->rootPanel() ? TypeName(ui->rootPanel()->GetType()) : "";
    json history = json::array();
    // The history holds type descriptors rather than panel objects, so names are taken from them
    // directly, in the order the manager stores them.
    for (const std::type_info* t : ui->previousPanels) history.push_back(TypeName(*t));
    s["history"] = history;
    s["activePopup"] = ui->activePopup() ? TypeName(typeid(*ui->activePopup())) : "";
    json queue = json::array();
    // Empty entries are skipped, so this list can be shorter than the manager's own queue. The
    // names come from the dynamic type, giving the concrete popup and not its base.
    for (auto& p : ui->succesivePopups())
      if (p) queue.push_back(TypeName(typeid(*p)));
    s["popupQueue"] = queue;
    s["processingPopup"] = ui->processingPopupShown();
    json tops = json::array();
    // Only canvases that are showing are listed, so a canvas missing here may still exist but be
    // hidden.
    for (auto& t : ui->m_topCanvases)
      if (t && t->Visible()) tops.push_back(TypeName(t->GetType()));
    s["topCanvases"] = tops;
  }
  json buttons = json::array();
  for (PushButton* b : VisibleButtons(world, "")) {
    // A button counts as clickable only if its own flag and its interactable state both allow it;
    // either one being false gives false. The state is reported separately, so the two can be
    // compared.
    buttons.push_back({{"name", b->sceneObject().name()},
                       {"clickable", b->clickable() && b->IsInteractable()},
                       {"state", StateName(b->state())},
                       {"adButton", b->AdButton()},
                       {"text", b->Text()}});
  }
  s["buttons"] = buttons;
  return s;
}

}  // namespace

// Ties each type and field name to a C++ class and member. The compiler does not check that the
// text matches the member, so a misspelt name still builds; renaming a string changes the name
// under which the registry knows it. Bases are registered before the types here that inherit from
// them.
void RegisterScreenTypes(TypeRegistry& t) {
  t.RegisterBase<AUIPanel>("AUIPanel")
      .Field("m_showDuration", &AUIPanel::m_showDuration)
      .Field("m_hideDuration", &AUIPanel::m_hideDuration)
      .Field("m_containerMoveArray", &AUIPanel::m_containerMoveArray)
      .Field("m_blockClickGO", &AUIPanel::m_blockClickGO);
  t.RegisterBase<AUIPopup>("AUIPopup")
      .Field("m_showDuration", &AUIPopup::m_showDuration)
      .Field("m_hideDuration", &AUIPopup::m_hideDuration)
      .Field("m_blockClickGO", &AUIPopup::m_blockClickGO);
  t.RegisterBase<AClosablePopup>("AClosablePopup")
      .Inherit<AUIPopup>("AUIPopup")
      .Field("m_closeButton", &AClosablePopup::m_closeButton);
  // Inheritance is chained by name: this type builds on AClosablePopup, which builds on AUIPopup,
  // so the durations and the close button need not be listed again.
  t.RegisterBase<AConfirmPopup>("AConfirmPopup")
      .Inherit<AClosablePopup>("AClosablePopup")
      .Field("m_acceptButton", &AConfirmPopup::m_acceptButton)
      .Field("m_declineButton", &AConfirmPopup::m_declineButton);
  // These members belong to AUIManager but are registered on the concrete type, with no base entry
  // for them here. Another manager type would have to list them itself.
  t.Register<MainSceneUIManager>("MainSceneUIManager")
      .Field("m_panels", &AUIManager::m_panels)
      .Field("m_popups", &AUIManager::m_popups)
      .Field("m_topCanvases", &AUIManager::m_topCanvases)
      .Field("m_processingPopup", &AUIManager::m_processingPopup);
  t.Register<MainSceneManager>("MainSceneManager")
      .Field("m_uiManager", &MainSceneManager::m_uiManager)
      .Field("gameManager", &MainSceneManager::gameManager);
  t.Register<LeaveGamePopup>("LeaveGamePopup").Inherit<AConfirmPopup>("AConfirmPopup");
  t.Register<ProcessingPopup>("ProcessingPopup")
      .Field("m_message", &ProcessingPopup::m_message)
      .Field("m_processIndicator", &ProcessingPopup::m_processIndicator)
      .Field("m_spinSpeed", &ProcessingPopup::m_spinSpeed);
  t.Register<OptionsTopCanvas>("OptionsTopCanvas").Field("m_posLerp", &OptionsTopCanvas::m_posLerp);
  t.RegisterBase<AInfoPopup>("AInfoPopup")
      .Inherit<AClosablePopup>("AClosablePopup")
      .Field("m_modalImg", &AInfoPopup::m_modalImg)
      .Field("m_mainContainerRectTfm", &AInfoPopup::m_mainContainerRectTfm)
      .Field("m_showCurve", &AInfoPopup::m_showCurve)
      .Field("m_openPS", &AInfoPopup::m_openPS);
  // The list of states is an array of structures, so it is read by a custom setter, while the
  // other members use plain field bindings.
  t.Register<MoveScaleFadeRectTfm>("MoveScaleFadeRectTfm")
      .Field("m_canvasGroup", &MoveScaleFadeRectTfm::m_canvasGroup)
      .Field("m_rectTfm", &MoveScaleFadeRectTfm::m_rectTfm)
      .Field("m_easeType", &MoveScaleFadeRectTfm::m_easeType)
      .Field("m_duration", &MoveScaleFadeRectTfm::m_duration)
      .Setter("posesArray", [](MoveScaleFadeRectTfm& m, const json& j, RefResolver& r) {
        if (!j.is_array()) throw FieldError("expected an array of states");
        // Clearing first makes the new array replace earlier states instead of adding to them. An
        // empty array therefore leaves no states.
        m.posesArray.clear();
        for (const json& s : j) {
          if (!s.is_object()) throw FieldError("each state must be an object");
          // Each key is optional, and one that is absent keeps the structure's default. For
          // example, {"stateName": "Hidden", "alpha": 0} sets two members and leaves position,
          // anchors and scale alone.
          RectTfmSnapInfo info;
          if (s.contains("stateName")) FieldCodec<std::string>::Decode(s["stateName"], info.stateName, r);
          if (s.contains("anchoredPosition"))
            FieldCodec<Vector2>::Decode(s["anchoredPosition"], info.anchoredPosition, r);
          if (s.contains("anchorMin")) FieldCodec<Vector2>::Decode(s["anchorMin"], info.anchorMin, r);
          if (s.contains("anchorMax")) FieldCodec<Vector2>::Decode(s["anchorMax"], info.anchorMax, r);
          if (s.contains("scale")) FieldCodec<float>::Decode(s["scale"], info.scale, r);
          if (s.contains("alpha")) FieldCodec<float>::Decode(s["alpha"], info.alpha, r);
          // A state is added only once all its keys have decoded. If a later entry throws, the
          // ones before it stay in the array, because the old contents are already gone.
          m.posesArray.push_back(std::move(info));
        }
      });
  t.Register<LogoFade>("LogoFade")
      .Field("m_blockModal", &LogoFade::m_blockModal)
      .Field("m_verticalRectTransform", &LogoFade::m_verticalRectTransform)
      .Field("m_midHorizontalLayoutElement", &LogoFade::m_midHorizontalLayoutElement)
      .Field("m_logoLayoutElement", &LogoFade::m_logoLayoutElement);
  t.Register<LaunchGameFade>("LaunchGameFade")
      .Field("m_img", &LaunchGameFade::m_img)
      .Field("m_duration", &LaunchGameFade::m_duration)
      .Field("m_delay", &LaunchGameFade::m_delay);
  t.Register<MoveAndFadeRectTransform>("MoveAndFadeRectTransform")
      .Field("m_canvasGroup", &MoveAndFadeRectTransform::m_canvasGroup)
      .Field("m_rectTfm", &MoveAndFadeRectTransform::m_rectTfm)
      .Field("m_HideOffset", &MoveAndFadeRectTransform::m_HideOffset)
      .Field("m_easeType", &MoveAndFadeRectTransform::m_easeType)
      .Field("m_duration", &MoveAndFadeRectTransform::m_duration);
  t.Register<MoneyTopCanvas>("MoneyTopCanvas")
      .Field("m_softCounter", &MoneyTopCanvas::m_softCounter)
      .Field("m_hardCounter", &MoneyTopCanvas::m_hardCounter);
  t.Register<CurrencyCounterRivvo>("CurrencyCounterRivvo")
      .Field("m_text", &CurrencyCounterRivvo::m_text)
      .Field("m_textShadow", &CurrencyCounterRivvo::m_textShadow);
  t.Register<CurrencyCounter>("CurrencyCounter")
      .Field("m_minCurrencyToInstantAndBurstUpdate", &CurrencyCounter::m_minCurrencyToInstantAndBurstUpdate)
      .Field("m_iconRect", &CurrencyCounter::m_iconRect)
      .Field("m_counterTextArray", &CurrencyCounter::m_counterTextArray)
      .Field("m_counterTMPArray", &CurrencyCounter::m_counterTMPArray)
      .Field("prefix", &CurrencyCounter::prefix)
      .Field("suffix", &CurrencyCounter::suffix)
      .Field("prefixSize", &CurrencyCounter::prefixSize)
      .Field("suffixSize", &CurrencyCounter::suffixSize)
      .Field("useEngineeringNotation", &CurrencyCounter::useEngineeringNotation)
      .Field("m_canvasGroup", &CurrencyCounter::m_canvasGroup)
      .Field("m_rectTransformParent", &CurrencyCounter::m_rectTransformParent)
      .Field("m_hiddenOffset", &CurrencyCounter::m_hiddenOffset)
      .Field("m_moveDuration", &CurrencyCounter::m_moveDuration)
      .Field("m_useFade", &CurrencyCounter::m_useFade)
      .Field("m_useEndLoopBurst", &CurrencyCounter::m_useEndLoopBurst)
      .Field("m_useDynamicWidthOffset", &CurrencyCounter::m_useDynamicWidthOffset)
      .Field("m_burstParticleSystem", &CurrencyCounter::m_burstParticleSystem)
      .Field("m_burstPunchScale", &CurrencyCounter::m_burstPunchScale)
      .Field("m_burstDuration", &CurrencyCounter::m_burstDuration)
      .Field("m_loopParticleSystem", &CurrencyCounter::m_loopParticleSystem)
      .Field("m_loopTweenScale", &CurrencyCounter::m_loopTweenScale)
      .Field("m_loopDuration", &CurrencyCounter::m_loopDuration)
      .Field("m_shakeParent", &CurrencyCounter::m_shakeParent)
      .Field("m_shakeForceX", &CurrencyCounter::m_shakeForceX)
      .Field("m_shakeCurveX", &CurrencyCounter::m_shakeCurveX)
      .Field("m_shakeDuration", &CurrencyCounter::m_shakeDuration)
      .Field("m_shakeTextColor", &CurrencyCounter::m_shakeTextColor);
  // Selectable is not registered in this function, so the name given to Inherit has to be supplied
  // to the registry by other code.
  t.Register<PushButton>("PushButton")
      .Inherit<Selectable>("Selectable")
      .Field("m_animationTransform", &PushButton::m_animationTransform)
      .Field("m_fadeGroup", &PushButton::m_fadeGroup)
      .Field("m_blackVeilUseNubraCanvas", &PushButton::m_blackVeilUseNubraCanvas)
      .Field("m_blackVeilGameObject", &PushButton::m_blackVeilGameObject)
      .Field("m_blackVeilCanvas", &PushButton::m_blackVeilCanvas)
      .Field("m_selectedGameObject", &PushButton::m_selectedGameObject)
      .Field("m_playPSOnClick", &PushButton::m_playPSOnClick)
      .Field("m_clickParticles", &PushButton::m_clickParticles)
      .Field("m_texts", &PushButton::m_texts)
      .Field("m_tmps", &PushButton::m_tmps)
      .Field("m_icons", &PushButton::m_icons)
      .Field("m_useNotification", &PushButton::m_useNotification)
      .Field("m_notificationParent", &PushButton::m_notificationParent)
      .Field("m_notificationText", &PushButton::m_notificationText)
      .Field("m_isUnlockable", &PushButton::m_isUnlockable)
      .Field("m_unlockFXGO", &PushButton::m_unlockFXGO)
      .Field("m_unlockPS", &PushButton::m_unlockPS)
      .Field("m_isShining", &PushButton::m_isShining)
      .Field("m_shineImage", &PushButton::m_shineImage)
      .Field("m_shineStartDelay", &PushButton::m_shineStartDelay)
      .Field("m_shinePauseDuration", &PushButton::m_shinePauseDuration)
      .Field("m_shineDuration", &PushButton::m_shineDuration)
      .Field("m_isBouncing", &PushButton::m_isBouncing)
      .Field("m_bounceStartDelay", &PushButton::m_bounceStartDelay)
      .Field("m_bouncePauseDuration", &PushButton::m_bouncePauseDuration)
      .Field("m_bounceDuration", &PushButton::m_bounceDuration)
      .Field("m_bounceOnClick", &PushButton::m_bounceOnClick)
      .Field("m_repeatOnHold", &PushButton::m_repeatOnHold)
      .Field("m_holdFrequency", &PushButton::m_holdFrequency)
      .Field("m_holdDelay", &PushButton::m_holdDelay)
      .Field("m_adButton", &PushButton::m_adButton)
      .Field("m_reviewModeText", &PushButton::m_reviewModeText);
  t.Register<UISounds>("UISounds").Field("m_clicSound", &UISounds::m_clicSound);
}

// The types are registered first, then the ad steps and the panels module, then the steps below.
// The step and snapshot functions that use the host hold it by reference, so it must outlive them.
void RegisterScreensModule(Host& host) {
  RegisterScreenTypes(host.types());
  RegisterAdSteps(host);
  RegisterPanelsModule(host);
  auto& a = host.scenario();
  a.Register("click", "click the one visible button named {\"name\"}, pressed and released at its centre",
             [&host](const json& s) {
               std::string name = StringField(s, "name", "click");
               PushButton& b = OneButton(host.world(), name, "click");
               // Handlers run during the press and may destroy the button, so after the dispatch
               // it is reached only through this reference, which is tested before use.
               Ref<PushButton> ref = &b;
               // Comparing the count before and after shows whether the press really reached the
               // button: 3 then 4 is a click, 3 then 3 means something stopped it.
               int before = b.clickCount();
               Vector2 p = CentreOf(b);
               // Down and up go to the same point within one step, so no frame passes between them
               // and the pointer does not drag.
               WindowInput::DispatchPointer({0, PointerPhase::Down, p});
               WindowInput::DispatchPointer({0, PointerPhase::Up, p});
               if (!ref || ref->clickCount() == before) {
                 // Runs only to explain a failure. Layout is brought up to date before the raycast
                 // so that the hit test uses current rectangles. The raycast follows the press, so
                 // it names what is on top now, which can differ if the press changed the screen.
                 UIEventSystem::LayoutAll();
                 Graphic* top = UIEventSystem::Raycast(p);
                 throw std::invalid_argument(
                     "click '" + name + "': the press at (" + std::to_string(int(p.x)) + ", " +
                     std::to_string(int(p.y)) + ") did not click it" +
                     (top ? " (it landed on '" + Path(top->sceneObject()) + "')" : " (nothing took it)") +
                     (ref && !ref->clickable() ? "; the button is not clickable" : ""));
               }
             });
  // Sends both halves of the key press, so the key is not left held. Nothing checks whether a
  // screen reacted, so the step succeeds either way.
  a.Register("back", "press the back key", [](const json&) {
    Input::FeedKey("Escape", true);
    Input::FeedKey("Escape", false);
  });
  a.Register("hold", "hold the visible button {\"name\"} pressed for {\"seconds\"}", [&host](const json& s) {
    std::string name = StringField(s, "name", "hold");
    // Zero is accepted, and the release then still goes through the delayed action. Unlike click,
    // this step does not check that the button responded.
    if (!s.contains("seconds") || !s["seconds"].is_number() || s["seconds"].get<double>() < 0)
      throw std::invalid_argument("hold needs a non-negative number 'seconds'");
    PushButton& b = OneButton(host.world(), name, "hold");
    Vector2 p = CentreOf(b);
    WindowInput::DispatchPointer({0, PointerPhase::Down, p});
    // The step returns while the pointer is still down, and the release comes from this delayed
    // action. It captures the point by value and not the button, so it stays valid if the button
    // moves or is destroyed meanwhile; the release goes to the original centre.
    DelayedActionManager::New(
        [p] {
          WindowInput::DispatchPointer({0, PointerPhase::Up, p});
        },
        s["seconds"].get<float>());
  });
  a.Register("type_text", "type {\"text\"} into the one visible text field named {\"name\"} (pressed, typed, done)",
             [&host](const json& s) {
               std::string name = StringField(s, "name", "type_text");
               // Only the type is checked, so an empty text is allowed here, unlike the name.
               if (!s.contains("text") || !s["text"].is_string())
                 throw std::invalid_argument("type_text needs a string 'text'");
               std::vector<InputField*> all, found;
               host.world().FindObjectsOfType(all);
               for (InputField* f : all)
                 if (f->sceneObject().name() == name && Visible(*f)) found.push_back(f);
               // None and several are both errors, and the count in the message tells them apart:
               // 0 means hidden or absent, 2 means an ambiguous name.
               if (found.size() != 1)
                 throw std::invalid_argument("type_text '" + name + "': " + std::to_string(found.size()) +
                                             " visible text fields have that name");
               InputField& field = *found.front();
               // The centre is read from the rectangle directly, so layout must be current first,
               // or the press could land where the field used to be.
               UIEventSystem::LayoutAll();
               Vector2 p = field.GetComponent<RectTransform>()->screenCenter();
               WindowInput::DispatchPointer({0, PointerPhase::Down, p});
               WindowInput::DispatchPointer({0, PointerPhase::Up, p});
               // Typing goes to whichever field has the keyboard, not to a named one. Without this
               // check, a press blocked by an overlay could send the text to another field or
               // nowhere.
               if (TouchKeyboard::focused() != &field)
                 throw std::invalid_argument("type_text '" + name + "': the press did not open the keyboard for it");
               TouchKeyboard::Type(s["text"].get<std::string>());
               // Ends the entry after the text is in, completing the press, type and done sequence
               // within one step.
               TouchKeyboard::Done();
             });
  // The world is asked for on each call and not stored, so the snapshot describes the world the
  // host has at that moment.
  host.AddSnapshot("ui", [&host] { return Snapshot(host.world()); });
}

}  // namespace Nubra
