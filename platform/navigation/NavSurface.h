#pragma once
// Marks the colliders of its object as walkable ground of the named area when a tile is
// baked. Colliders without one are obstacles.
#include <string>

#include "platform/runtime/Component.h"

namespace Platform {

class NavSurface : public Component {
 public:
  std::string m_area = "Walkable";
};

}  // namespace Platform
