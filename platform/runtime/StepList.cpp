/*
 * Keeps components in joining order, with each one storing its own index for this slot (-1 when
 * absent), so finding one needs no search.
 */
#include "platform/runtime/StepList.h"

#include "platform/runtime/Component.h"

namespace Platform {

void StepList::Add(Component* c) {
  if (c->m_stepIndex[m_slot] >= 0) return;
  c->m_stepIndex[m_slot] = static_cast<int>(m_items.size());
  m_items.push_back(c);
}

void StepList::Remove(Component* c) {
  int index = c->m_stepIndex[m_slot];
  if (index < 0) return;
  c->m_stepIndex[m_slot] = -1;
  m_items[index] = nullptr;
  m_holes = true;
  // Shifting entries during a pass would make it skip some, so the hole waits for the outermost
  // ForEach to end.
  if (m_iterating == 0) Compact();
}

void StepList::Compact() {
  size_t out = 0;
  for (size_t i = 0; i < m_items.size(); ++i)
    if (Component* c = m_items[i]) {
      c->m_stepIndex[m_slot] = static_cast<int>(out);
      m_items[out++] = c;
    }
  m_items.resize(out);
  m_holes = false;
}

}  // namespace Platform
