/*
 * Colours a row of stars to match a threat level and punches them at each update. The value
 * arrives through the level's event or is read when the component is enabled, and both paths end
 * in SetGrey. The stars are the container's children, so their number comes from the scene.
 */
#include "ui/hud/StarsCounter.h"

#include "app/core/ApplicationManager.h"
#include "app/core/GameConfig.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Transform.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Nubra {

using namespace Platform;

void StarsCounter::OnCreate() {
  m_threat = Listen(Level::onIncreasedThreatLevel, [this](int threat) { OnIncreasedthreatLevel(threat); });
}

void StarsCounter::OnDestroy() {
  m_threat.Reset();
  // The punches act on the stars' transforms and would otherwise run on without this component.
  for (Tween& t : m_punches) t.Kill();
}

// Shown again mid-level (after a revive) the stars follow the level's threat; before any
// level, the configuration's starting threat.
void StarsCounter::OnEnable() {
  const GameSettings& game = ApplicationManager::config().game;
  GameManager* gm = GameManager::Instance();
  Level* level = gm ? gm->level() : nullptr;
  SetGrey(level ? level->threatLevel : game.defaultThreatLevel);
  if (RectTransform* c = m_starsContainer.get()) c->sceneObject().SetActive(game.peopleMode == PeopleMode::Normal);
}

void StarsCounter::OnIncreasedthreatLevel(int threatLevel) { SetGrey(threatLevel); }

// Without a container it returns early, and the lit count keeps its last value.
void StarsCounter::SetGrey(int amount) {
  RectTransform* container = m_starsContainer.get();
  if (!container) return;
  Transform& row = container->transform();
  const int count = int(row.childCount());
  m_punches.resize(size_t(count));
  m_lit = 0;
  for (int i = 0; i < count; ++i) {
    // Counts from the last child: in a row of five, index 0 is child 4.
    Transform& star = *row.GetChild(size_t(count - 1 - i));
    // Stopped and rescaled first, so a quick second update does not punch from a half-finished
    // size.
    m_punches[size_t(i)].Kill();
    star.SetLocalScale(Vector3::one());
    m_punches[size_t(i)] = Tweens::PunchScale(star, Vector3(0.3f, 0.3f, 0.3f), 0.9f, 10, 1.0f);
    const bool lit = Lit(i, amount);
    m_lit += lit ? 1 : 0;
    if (Image* image = star.sceneObject().GetComponentInChildren<Image>(true))
      image->SetColor(lit ? m_whiteColor : m_greyedColor);
  }
}

}  // namespace Nubra
