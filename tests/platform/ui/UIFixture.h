/*
 * Gives UI tests a fresh world and canvas, and sends made-up pointer events through WindowInput to
 * UIEventSystem. Tests build widgets with Rect and MakeButton, call Layout to place them, then
 * press, move or release at points in screen pixels. The event system, the pointer handler and the
 * Input state are global, so SetUp resets them before anything is built and TearDown takes the
 * handler out again.
 */
#pragma once
// A world with one scaled canvas on a portrait phone screen, and helpers that build
// widgets in code.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/window/WindowDriver.h"

namespace Platform::Testing {

class UITest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.MakeCurrent();
    Input::Reset();
    UIEventSystem::Reset();
    SetScreen({720, 1280});
    SceneObject* root = world.CreateObject("Canvas");
    root->AddComponent<RectTransform>();
    canvas = root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    // The returned bool says whether the UI took the event; what it declines is left to the game's
    // input.
    WindowInput::uiPointerHandler() = [](const WindowPointer& e) { return UIEventSystem::HandlePointer(e); };
  }
  void TearDown() override {
    WindowInput::uiPointerHandler() = nullptr;
    UIEventSystem::Reset();
  }
  void SetScreen(Vector2 size) {
    // The size is kept twice: Layout passes this member to the canvas, while input code asks
    // Input.
    screen = size;
    Input::SetScreenSize(size);
  }
  // A rect transform under `parent` (the canvas by default).
  RectTransform* Rect(const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size, Transform* parent = nullptr,
                      Vector2 pivot = {0.5f, 0.5f}) {
    SceneObject* o = world.CreateObject(name, parent ? parent : &canvas->transform());
    auto* rt = o->AddComponent<RectTransform>();
    // With both anchors on one point the size delta is the full size; for a stretched rect, move
    // m_anchorMax afterwards.
    rt->m_anchorMin = rt->m_anchorMax = anchor;
    rt->m_pivot = pivot;
    rt->m_anchoredPosition = pos;
    rt->m_sizeDelta = size;
    return rt;
  }
  Button* MakeButton(const std::string& name, Vector2 pos, Vector2 size = {200, 100}, Transform* parent = nullptr) {
    RectTransform* rt = Rect(name, {0.5f, 0.5f}, pos, size, parent);
    rt->sceneObject().AddComponent<Image>()->m_sprite = "";
    return rt->sceneObject().AddComponent<Button>();
  }
  void Layout() { canvas->UpdateLayout(screen); }
  void Step(int frames = 1) {
    // Each frame is a fixed sixtieth of a second, so Step(30) is half a second of world time on
    // any machine.
    for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
  }
  void Press(Vector2 p) { WindowInput::DispatchPointer({0, PointerPhase::Down, p}); }
  void Move(Vector2 p) { WindowInput::DispatchPointer({0, PointerPhase::Move, p}); }
  void Release(Vector2 p) { WindowInput::DispatchPointer({0, PointerPhase::Up, p}); }
  void Tap(Vector2 p) {
    Press(p);
    Release(p);
  }

  World world;
  Canvas* canvas = nullptr;
  Vector2 screen;
};

}  // namespace Platform::Testing
