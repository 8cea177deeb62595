#pragma once
// An overlay that is shown or hidden as a whole (the money counters); subclasses animate.
#include <typeinfo>

#include "platform/runtime/Component.h"

namespace Nubra {

class AUIManager;

class AUITopCanvas : public Platform::Component {
 public:
  AUIManager* UIManager = nullptr;
  virtual bool Visible() const { return m_visible; }
  virtual void SetVisible(bool visible) { m_visible = visible; }
  virtual const std::type_info& GetType() const { return typeid(*this); }

 protected:
  bool m_visible = false;
};

}  // namespace Nubra
