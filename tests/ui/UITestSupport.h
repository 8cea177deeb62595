/*
 * Clears the process-wide input, UI event and popup event state around each test, so that one test
 * cannot leak handlers or presses into the next, and routes window pointer events to the UI event
 * system. A test builds its objects under an inactive canvas root, sets the widgets' reference
 * fields by hand and only then activates the root, so the components wake with those references in
 * place. Taps enter through the window layer and the back key through the input layer, rather than
 * by calling widgets directly.
 */
#pragma once
// A booted application root and a scene with a scaled UI canvas, with helpers that build
// panels, popups and buttons in code and step the world at 60 frames per second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/window/WindowDriver.h"
#include "tests/app/core/AppTestSupport.h"
#include "ui/framework/AUIManager.h"
#include "ui/widgets/PushButton.h"

namespace Nubra::Test {

using namespace Platform;

class UITest : public AppTest {
 protected:
  UITest() {
    // The state reset here is static and outlives a fixture. The 720 by 1280 screen is what makes
    // {360, 640} the centre in the tests.
    Input::Reset();
    Input::SetScreenSize({720, 1280});
    UIEventSystem::Reset();
    WindowInput::uiPointerHandler() = [](const WindowPointer& e) { return UIEventSystem::HandlePointer(e); };
  }
  ~UITest() override {
    // A derived fixture's members are already gone here and the AppTest part is still alive, so
    // the static handlers are dropped before the application is torn down.
    WindowInput::uiPointerHandler() = nullptr;
    UIEventSystem::Reset();
    AUIPopup::onPopupOpened.Clear();
    AUIPopup::onPopupClosed.Clear();
  }

  // An inactive canvas root: fill it, then activate it (the manager's creation runs then).
  SceneObject* CanvasRoot(const std::string& name = "UI") {
    SceneObject* o = world->CreateObject(name);
    o->SetActive(false);
    o->AddComponent<RectTransform>();
    o->AddComponent<Canvas>();
    o->AddComponent<CanvasScaler>();
    return o;
  }
  SceneObject* Child(const std::string& name, Transform* parent, Vector2 pos = {}, Vector2 size = {0, 0},
                     bool stretch = true) {
    SceneObject* o = world->CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    // With stretch on, which is the default, pos and size are ignored; pass false to place a fixed
    // rectangle.
    if (stretch) {
      rt->Stretch();
    } else {
      rt->m_anchoredPosition = pos;
      rt->m_sizeDelta = size;
    }
    return o;
  }
  // A panel of type T with one animated container and a click blocker.
  template <class T>
  T* MakePanel(SceneObject* root, const std::string& name) {
    SceneObject* o = Child(name, &root->transform());
    T* panel = o->AddComponent<T>();
    SceneObject* container = Child("Container", &o->transform());
    auto* group = container->AddComponent<CanvasGroup>();
    auto* mover = container->AddComponent<MoveAndFadeRectTransform>();
    mover->m_canvasGroup = group;
    mover->m_rectTfm = container->GetComponent<RectTransform>();
    mover->m_HideOffset = {0, -300};
    SceneObject* blocker = Child("Block", &o->transform());
    blocker->AddComponent<Image>()->m_color = Color::clear();
    panel->m_containerMoveArray = {mover};
    panel->m_blockClickGO = blocker;
    return panel;
  }
  template <class T>
  T* MakePopup(SceneObject* root, const std::string& name) {
    SceneObject* o = Child(name, &root->transform());
    T* popup = o->AddComponent<T>();
    SceneObject* blocker = Child("Block", &o->transform());
    blocker->AddComponent<Image>()->m_color = Color::clear();
    popup->m_blockClickGO = blocker;
    return popup;
  }
  PushButton* MakeButton(Transform* parent, const std::string& name, Vector2 pos = {0, 0}, Vector2 size = {300, 120}) {
    SceneObject* o = Child(name, parent, pos, size, false);
    o->AddComponent<Image>();
    return o->AddComponent<PushButton>();
  }
  void Tap(PushButton& b) {
    UIEventSystem::LayoutAll();
    // The centre is read after the layout pass, otherwise it could come from an outdated
    // rectangle.
    Vector2 p = b.rectTransform()->screenCenter();
    WindowInput::DispatchPointer({0, PointerPhase::Down, p});
    WindowInput::DispatchPointer({0, PointerPhase::Up, p});
  }
  void BackKey() {
    // Press and release are both fed before the one step, so a single frame has to handle the
    // whole key stroke.
    Input::FeedKey("Escape", true);
    Input::FeedKey("Escape", false);
    Step();
  }
};

}  // namespace Nubra::Test
