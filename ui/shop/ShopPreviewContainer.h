#pragma once
// The shop's 3D preview rig, away from the city on the layer the preview camera alone
// films: a parent per content type for the worn item, the turned transforms, the preview
// camera and its pose per tab. It follows every change of a worn item, also while the
// shop is closed.
#include <vector>

#include "app/core/GameAssets.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Transform.h"

namespace Platform {
class Camera;
}

namespace Nubra {

class ShopPreviewContainer : public Platform::Component {
 public:
  static constexpr const char* kLayerName = "Shop";

  Platform::Ref<Platform::SceneObject> charaPreviewRotTfm;
  std::vector<Platform::Ref<Platform::SceneObject>> notOnCharacterItemPreviewParentArray;
  std::vector<Platform::Ref<Platform::SceneObject>> notOnCharacterItemPreviewRotTfmArray;
  Platform::Ref<Platform::SceneObject> previewCameraTfm;
  std::vector<Platform::Ref<Platform::SceneObject>> camTargetTfmArray;
  float camTweenDuration = 0.5f;
  std::vector<Platform::Ref<Platform::SceneObject>> m_previewParents;

  void Preview(const UnlockableContent& content);
  void DestroyContent();
  void OnTabChanged(int tabIndex);
  Platform::Camera* previewCamera() const;
  // The worn-item copy under a type's parent, or null.
  Platform::SceneObject* previewOf(int type) const;

  void OnEnable() override;
  void OnDestroy() override { m_equip.Reset(); }

  // Puts an object and all its descendants on the preview layer.
  static void SetLayerRecursively(Platform::SceneObject& object);

 private:
  Platform::ScopedSubscription m_equip;
  bool m_subscribed = false;
};

}  // namespace Nubra
