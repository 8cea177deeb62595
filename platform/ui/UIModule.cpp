/*
 * Ties the widget components to the type registry and a host. One step gives each component type a
 * name and a table of string keys bound to members, so widgets can be filled from JSON. The other
 * runs that step, hooks canvas drawing into the renderer, sends pointer input to the UI event
 * system and subscribes boot work that resets that system and loads sprite sheets. Registration is
 * done per host, while the drawing hook is shared by the whole process.
 */
#include "platform/ui/UIModule.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "platform/host/Host.h"
#include "platform/io/Paths.h"
#include "platform/render/Renderer.h"
#include "platform/templates/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"

namespace Platform {

namespace {}  // namespace

// The strings are the keys designer data uses, so renaming a C++ member is harmless as long as its
// string stays, while changing a string breaks data that uses the old one. Field binds straight to
// a member; Property and Setter go through functions where a plain write would bypass the
// component's own code.
void RegisterUITypes(TypeRegistry& t) {
  t.Register<RectTransform>("RectTransform")
      .Field("m_anchorMin", &RectTransform::m_anchorMin)
      .Field("m_anchorMax", &RectTransform::m_anchorMax)
      .Field("m_pivot", &RectTransform::m_pivot)
      .Field("m_anchoredPosition", &RectTransform::m_anchoredPosition)
      .Field("m_sizeDelta", &RectTransform::m_sizeDelta);
  t.Register<Canvas>("Canvas").Field("m_sortOrder", &Canvas::m_sortOrder);
  t.Register<CanvasScaler>("CanvasScaler")
      .Field("m_referenceResolution", &CanvasScaler::m_referenceResolution)
      .Field("m_matchWidthOrHeight", &CanvasScaler::m_matchWidthOrHeight);
  // Alpha is decoded by hand and passed to SetAlpha instead of being written to a member, so
  // whatever the setter does also happens for loaded data.
  t.Register<CanvasGroup>("CanvasGroup")
      .Setter("m_alpha",
              [](CanvasGroup& g, const nlohmann::json& j, RefResolver& r) {
                // Starts at 1, fully opaque, so that is what SetAlpha receives if decoding leaves
                // the variable untouched.
                float a = 1;
                FieldCodec<float>::Decode(j, a, r);
                g.SetAlpha(a);
              })
      .Field("m_interactable", &CanvasGroup::m_interactable)
      .Field("m_blocksRaycasts", &CanvasGroup::m_blocksRaycasts);
  t.Register<RectMask>("RectMask");
  // The fill amount goes through its getter and setter, unlike the other image fields. Colour and
  // raycast target are listed here and again for Text, because neither registration inherits from
  // a shared base entry.
  t.Register<Image>("Image")
      .Field("m_color", &Image::m_color)
      .Field("m_raycastTarget", &Image::m_raycastTarget)
      .Field("m_sprite", &Image::m_sprite)
      .Field("m_type", &Image::m_type)
      .Field("m_preserveAspect", &Image::m_preserveAspect)
      .Field("m_fillMethod", &Image::m_fillMethod)
      .Field("m_fillOrigin", &Image::m_fillOrigin)
      .Field("m_fillClockwise", &Image::m_fillClockwise)
      .Property("m_fillAmount", &Image::fillAmount, &Image::SetFillAmount)
      .Field("m_pixelsPerUnitMultiplier", &Image::m_pixelsPerUnitMultiplier);
  // The Text constructor turns m_raycastTarget off, so a label takes part in raycasts only if
  // something, such as this field, turns it on. These are plain member writes with no rebuild
  // call; the label compares its text, size, rectangle and scale with the cached layout's key
  // instead.
  t.Register<Text>("Text")
      .Field("m_color", &Text::m_color)
      .Field("m_raycastTarget", &Text::m_raycastTarget)
      .Field("m_text", &Text::m_text)
      .Field("m_fontSize", &Text::m_fontSize)
      .Field("m_alignment", &Text::m_alignment)
      .Field("m_richText", &Text::m_richText)
      .Field("m_wrap", &Text::m_wrap)
      .Field("m_truncate", &Text::m_truncate)
      .Field("m_autoSize", &Text::m_autoSize)
      .Field("m_minSize", &Text::m_minSize)
      .Field("m_maxSize", &Text::m_maxSize)
      .Field("m_lineSpacing", &Text::m_lineSpacing);
  t.Register<LayoutElement>("LayoutElement")
      .Field("m_ignoreLayout", &LayoutElement::m_ignoreLayout)
      .Field("m_minWidth", &LayoutElement::m_minWidth)
      .Field("m_minHeight", &LayoutElement::m_minHeight)
      .Field("m_preferredWidth", &LayoutElement::m_preferredWidth)
      .Field("m_preferredHeight", &LayoutElement::m_preferredHeight)
      .Field("m_flexibleWidth", &LayoutElement::m_flexibleWidth)
      .Field("m_flexibleHeight", &LayoutElement::m_flexibleHeight);
  t.Register<LayoutGroup>("LayoutGroup")
      .Field("m_axis", &LayoutGroup::m_axis)
      .Field("m_padding", &LayoutGroup::m_padding)
      .Field("m_spacing", &LayoutGroup::m_spacing)
      .Field("m_gridSpacing", &LayoutGroup::m_gridSpacing)
      .Field("m_childAlignment", &LayoutGroup::m_childAlignment)
      .Field("m_controlChildSize", &LayoutGroup::m_controlChildSize)
      .Field("m_expandCrossAxis", &LayoutGroup::m_expandCrossAxis)
      .Field("m_cellSize", &LayoutGroup::m_cellSize)
      .Field("m_columns", &LayoutGroup::m_columns);
  // Button and InputField pull these fields in by the name "Selectable". A field added here
  // therefore reaches both, and a change to the string must be repeated in their Inherit calls.
  t.RegisterBase<Selectable>("Selectable")
      .Field("m_interactable", &Selectable::m_interactable)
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
  t.Register<Button>("Button").Inherit<Selectable>("Selectable");
  // The text is set through SetText, so loading follows the same path as a change made from code.
  // It is separate from m_textComponent, which refers to the label.
  t.Register<InputField>("InputField")
      .Inherit<Selectable>("Selectable")
      .Field("m_textComponent", &InputField::m_textComponent)
      .Field("m_placeholder", &InputField::m_placeholder)
      .Field("m_characterLimit", &InputField::m_characterLimit)
      .Property("m_text", &InputField::text, &InputField::SetText);
  t.Register<ScrollRect>("ScrollRect")
      .Field("m_content", &ScrollRect::m_content)
      .Field("m_viewport", &ScrollRect::m_viewport)
      .Field("m_horizontal", &ScrollRect::m_horizontal)
      .Field("m_vertical", &ScrollRect::m_vertical)
      .Field("m_paging", &ScrollRect::m_paging)
      .Field("m_pageSize", &ScrollRect::m_pageSize)
      .Field("m_pageCount", &ScrollRect::m_pageCount)
      .Field("m_snapDuration", &ScrollRect::m_snapDuration)
      .Field("m_pageSwipeThreshold", &ScrollRect::m_pageSwipeThreshold);
}

// Call once for each host. Types and the boot subscription belong to the host passed in, whereas
// the pointer handler is a single slot that a later call overwrites with an equivalent function.
void RegisterUIModule(Host& host) {
  RegisterUITypes(host.types());
  // The 2D layer hook is process-wide: added once however many hosts a process makes.
  static bool hooked = false;
  // Without this flag a second host would subscribe again, and every canvas would be drawn twice
  // per frame.
  if (!hooked) {
    hooked = true;
    Renderer::onDraw2D().Subscribe([](World&, DrawList2D& list) {
      // Walks the canvases that exist at draw time, so one created or disabled after registration
      // is handled without further hooks.
      for (Canvas* c : Canvas::all())
        if (c->isActiveAndEnabled()) c->Draw(list);
    });
  }
  WindowInput::uiPointerHandler() = [](const WindowPointer& e) { return UIEventSystem::HandlePointer(e); };
  // Runs at boot rather than at registration, so the data path is read only then and a repeated
  // boot starts with a reset event system.
  host.onBoot.Subscribe([] {
    UIEventSystem::Reset();
    // Every sheet of the UI folder ("sprites.json", "hud_sprites.json", ...), in name order.
    std::vector<std::filesystem::path> sheets;
    // With an error code, a missing "ui" folder yields an empty iteration instead of an exception,
    // so a project without sprites still boots.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(Paths::dataPath() / "ui", ec)) {
      const std::string name = e.path().filename().string();
      // Matches by suffix: "hud_sprites.json" is taken, "sprites.json.bak" is not. Subfolders are
      // not searched.
      if (e.is_regular_file() && name.ends_with("sprites.json")) sheets.push_back(e.path());
    }
    // Directory iteration order is unspecified, so sorting makes the load order the same on every
    // machine; "hud_sprites.json" comes before "sprites.json".
    std::sort(sheets.begin(), sheets.end());
    for (const auto& sheet : sheets) SpriteLibrary::Get().LoadSheet(sheet);
  });
}

}  // namespace Platform
