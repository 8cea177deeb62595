/*
 * Keeps a copy of an item under the parent of its content type, on the preview layer. Both an
 * equip event and OnTabChanged lead to Preview, which first clears every parent through
 * DestroyContent and then builds the new copy. So no more than one type has a live copy at a time,
 * and previewOf finds it by type.
 */
#include "ui/shop/ShopPreviewContainer.h"

#include "gameplay/car/CarModel.h"
#include "gameplay/car/Wheel.h"
#include "gameplay/flow/GameFlowSeam.h"
#include "platform/camera/Camera.h"
#include "platform/runtime/Layers.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

#include "app/core/ApplicationManager.h"

namespace Nubra {

using namespace Platform;

namespace {
void CollectTree(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (Transform* c : o.transform().children()) CollectTree(c->sceneObject(), out);
}
}  // namespace

void ShopPreviewContainer::SetLayerRecursively(SceneObject& object) {
  int layer = Layers::NameToLayer(kLayerName);
  // Without a layer of that name the object and its descendants keep the layers they have.
  if (layer < 0) return;
  std::vector<SceneObject*> all;
  CollectTree(object, all);
  for (SceneObject* o : all) o->SetLayer(layer);
}

void ShopPreviewContainer::OnEnable() {
  // The subscription is dropped only in OnDestroy, so it outlasts a disable and a later enable
  // must not add a second one.
  if (m_subscribed) return;
  m_subscribed = true;
  m_equip = Listen(GameDatas::onEquipUnlockableContent, [this](const UnlockableContent& c) { Preview(c); });
}

void ShopPreviewContainer::Preview(const UnlockableContent& content) {
  DestroyContent();
  size_t type = size_t(content.unlockableContentType);
  // The clearing has already happened here, so an item with nothing to load, or a type without a
  // parent, leaves the rig empty.
  if (content.contentToLoad.empty() || type >= m_previewParents.size() || !m_previewParents[type]) return;
  SceneObject* copy = GameServices::Get().InstantiateLocal(content.contentToLoad, &m_previewParents[type]->transform());
  if (!copy) return;
  SetLayerRecursively(*copy);
  if (content.unlockableContentType == UnlockableContentType::CAR) {
    // A still model: no car physics, no wheel springs.
    std::vector<SceneObject*> all;
    CollectTree(*copy, all);
    for (SceneObject* o : all) {
      if (auto* m = o->GetComponent<CarModel>()) Destroy(m);
      if (auto* w = o->GetComponent<Wheel>()) Destroy(w);
    }
  }
}

void ShopPreviewContainer::DestroyContent() {
  for (auto& parent : m_previewParents)
    if (SceneObject* p = parent.get())
      for (Transform* child : p->transform().children()) Destroy(&child->sceneObject());
}

void ShopPreviewContainer::OnTabChanged(int tabIndex) {
  DestroyContent();
  const auto& infos = ApplicationManager::assets().unlockableContentInfoArray;
  // An index out of range still removes the old copy, because the clearing comes before this
  // check.
  if (tabIndex < 0 || size_t(tabIndex) >= infos.size()) return;
  Preview(ApplicationManager::datas().GetCurrentUnlockableContent(UnlockableContentType(tabIndex)));
}

Camera* ShopPreviewContainer::previewCamera() const {
  SceneObject* t = previewCameraTfm.get();
  return t ? t->GetComponent<Camera>() : nullptr;
}

SceneObject* ShopPreviewContainer::previewOf(int type) const {
  if (type < 0 || size_t(type) >= m_previewParents.size() || !m_previewParents[size_t(type)]) return nullptr;
  // A destroyed copy can still be listed among the children, so those being destroyed are skipped;
  // otherwise the previous item could be returned right after a change.
  for (Transform* child : m_previewParents[size_t(type)]->transform().children())
    if (!child->sceneObject().isDestroying()) return &child->sceneObject();
  return nullptr;
}

}  // namespace Nubra
