/*
 * Carries a tab's type index from Init to whoever set onClick: a press on the push button reaches
 * OnClickTabBtn, which passes the stored index on.
 */
#include "ui/shop/ShopTabBtn.h"

#include "app/core/ApplicationManager.h"
#include "ui/widgets/PushButton.h"

namespace Nubra {

void ShopTabBtn::OnCreate() {
  if (PushButton* b = m_pushBtn.get()) m_click = Platform::ClickSubscription(*b, [this] { OnClickTabBtn(); });
}

void ShopTabBtn::Init(int typeIndex) {
  m_typeIndex = typeIndex;
  const auto& infos = ApplicationManager::assets().unlockableContentInfoArray;
  // The index is stored before this check, so a tab whose type has no info keeps its old icons but
  // still reports its index.
  if (typeIndex < 0 || size_t(typeIndex) >= infos.size()) return;
  for (auto& img : m_imgArray)
    if (Platform::Image* i = img.get()) i->SetSprite(infos[size_t(typeIndex)].tabIcon);
}

void ShopTabBtn::OnClickTabBtn() {
  if (onClick) onClick(m_typeIndex);
}

bool ShopTabBtn::IsInteractable() const {
  PushButton* b = m_pushBtn.get();
  return b && b->interactable();
}

void ShopTabBtn::SetIsInteractable(bool interactable) {
  PushButton* b = m_pushBtn.get();
  if (!b) return;
  b->SetIsInteractable(interactable);
  b->UpdateInteractableState(false);
}

}  // namespace Nubra
