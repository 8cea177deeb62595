/*
 * Keeps a row of dots in step with a paged view, with one active dot per page and the current one
 * grown to full size. SetPageCount comes before SetPageIndex, because a dot must exist to be
 * marked. Dots are reused: a smaller count hides the surplus for later.
 */
#include "ui/shop/PagePointManager.h"

#include "gameplay/flow/GameFlowSeam.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/tween/Tweens.h"

namespace Nubra {

using namespace Platform;

void PagePoint::SetIsCurrent(bool current) {
  m_isCurrent = current;
  m_tweener.Pause();
  Transform* inner = m_inner ? &m_inner->transform() : nullptr;
  if (!inner) return;
  float scale = current ? 1.0f : 0.0f;
  // A dot that is not active takes the end scale at once instead of a tween.
  if (isActiveAndEnabled())
    m_tweener = Tweens::Scale(*inner, scale, 0.5f);
  else
    inner->SetLocalScale({scale, scale, scale});
}

void PagePoint::OnDisable() {
  m_tweener.Pause();
  // A dot hidden in mid-tween jumps to its end scale, so it does not reappear half grown.
  float scale = m_isCurrent ? 1.0f : 0.0f;
  if (SceneObject* inner = m_inner.get()) inner->transform().SetLocalScale({scale, scale, scale});
}

void PagePointManager::SetPageCount(int count) {
  // With dead handles gone, the last loop can use the dots without a test.
  std::erase_if(m_points, [](const Ref<PagePoint>& p) { return !p; });
  while (int(m_points.size()) < count) {
    SceneObject* o = GameServices::Get().InstantiateLocal(m_pointPrefab, &transform());
    PagePoint* p = o ? o->GetComponent<PagePoint>() : nullptr;
    if (!p) {
      if (o) Destroy(o);
      // Trying again would keep the loop running, since the list does not grow.
      break;
    }
    m_points.push_back(p);
  }
  for (size_t i = 0; i < m_points.size(); ++i) m_points[i]->sceneObject().SetActive(int(i) < count);
}

void PagePointManager::SetPageIndex(int index) {
  for (size_t i = 0; i < m_points.size(); ++i)
    if (PagePoint* p = m_points[i].get()) p->SetIsCurrent(int(i) == index);
}

int PagePointManager::activeCount() const {
  int n = 0;
  for (auto& p : m_points)
    if (p && p->sceneObject().activeSelf()) ++n;
  return n;
}

int PagePointManager::currentIndex() const {
  for (size_t i = 0; i < m_points.size(); ++i)
    if (m_points[i] && m_points[i]->sceneObject().activeSelf() && m_points[i]->IsCurrent()) return int(i);
  return -1;
}

}  // namespace Nubra
