/*
 * Keeps a symmetric table of ignored layer pairs: Ignore writes the rows of both layers, so
 * Ignored reads just one and answers the same in either order.
 */
#include "platform/physics/LayerCollisionMatrix.h"

namespace Platform {

namespace {
bool Valid(int layer) { return layer >= 0 && layer < Layers::Count; }
}  // namespace

void LayerCollisionMatrix::Ignore(int a, int b, bool ignore) {
  if (!Valid(a) || !Valid(b)) return;
  if (ignore) {
    m_ignored[a] |= 1u << b;
    m_ignored[b] |= 1u << a;
  } else {
    m_ignored[a] &= ~(1u << b);
    m_ignored[b] &= ~(1u << a);
  }
}

bool LayerCollisionMatrix::Ignored(int a, int b) const {
  if (!Valid(a) || !Valid(b)) return false;
  return (m_ignored[a] >> b) & 1u;
}

}  // namespace Platform
