/*
 * Remembers a tap from the pointer event until the next frame, joins it with the two start keys,
 * and asks the game manager to start if the game is ready.
 */
#include "gameplay/flow/StartControl.h"

#include "gameplay/flow/GameManager.h"
#include "platform/input/Input.h"

namespace Nubra {

using namespace Platform;

void StartControl::OnCreate() {
  m_pointerSub = Listen(Input::onPointerDown(), [this](const PointerEvent&) { m_tapped = true; });
}

void StartControl::OnFrame() {
  bool asked = m_tapped || Input::GetKeyDown("Space") || Input::GetKeyDown("Return");
  // Cleared even when the start is refused, so a tap made during loading cannot start the game
  // later.
  m_tapped = false;
  GameManager* gm = GameManager::Instance();
  if (!asked || !gm || gm->inLoading() || !gm->level() || gm->gameState() != GameState::InMenu) return;
  gm->StartGame();
}

}  // namespace Nubra
