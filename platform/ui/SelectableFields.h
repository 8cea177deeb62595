/*
 * Adds the fields declared in Selectable to the registration of a concrete selectable type, so
 * that each such type need not list them again.
 */
#pragma once
// The designer fields every selectable type shares (for module registration files).
#include "platform/templates/TypeRegistry.h"
#include "platform/ui/Selectable.h"

namespace Platform {

template <class T>
ComponentTypeBuilder<T> RegisterSelectableFields(ComponentTypeBuilder<T> b) {
  // The strings are separate from the member names, so renaming a member does not rename its
  // registered field. The chain's result is dropped and b is returned, which relies on Field
  // changing b itself.
  b.Field("m_interactable", &Selectable::m_interactable)
      .Field("m_transition", &Selectable::m_transition)
      .Field("m_targetGraphic", &Selectable::m_targetGraphic)
      .Field("m_normalColor", &Selectable::m_normalColor)
      .Field("m_highlightedColor", &Selectable::m_highlightedColor)
      .Field("m_pressedColor", &Selectable::m_pressedColor)
      .Field("m_selectedColor", &Selectable::m_selectedColor)
      .Field("m_disabledColor", &Selectable::m_disabledColor)
      .Field("m_colorMultiplier", &Selectable::m_colorMultiplier)
      .Field("m_highlightedSprite", &Selectable::m_highlightedSprite)
      .Field("m_pressedSprite", &Selectable::m_pressedSprite)
      .Field("m_selectedSprite", &Selectable::m_selectedSprite)
      .Field("m_disabledSprite", &Selectable::m_disabledSprite);
  return b;
}

}  // namespace Platform
