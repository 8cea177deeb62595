#pragma once
// One tab of the shop's strip: shows its content type's icon and tells the shop its index.
#include <functional>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace Nubra {

class PushButton;

class ShopTabBtn : public Platform::Component {
 public:
  std::function<void(int)> onClick;
  Platform::Ref<PushButton> m_pushBtn;
  std::vector<Platform::Ref<Platform::Image>> m_imgArray;

  void Init(int typeIndex);
  void OnClickTabBtn();
  int typeIndex() const { return m_typeIndex; }
  bool IsInteractable() const;
  void SetIsInteractable(bool interactable);

  void OnCreate() override;
  void OnDestroy() override { m_click.Reset(); }

 private:
  int m_typeIndex = 0;
  Platform::ClickSubscription m_click;
};

}  // namespace Nubra
