#pragma once
// A text label in the DejaVu font: size in canvas units, alignment in its rectangle,
// colour, `<size=N>` runs, wrapping at word boundaries or a single line, auto-size
// (the largest size from m_maxSize down to m_minSize that fits) and vertical overflow
// (drawn past the rectangle, or truncated to the lines that fit). The glyph layout is
// cached and rebuilt only when the text, its size, its rectangle or the scale change.
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"

namespace Platform {

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  Text() { m_raycastTarget = false; }
  std::string m_text;
  float m_fontSize = 32;
  TextAnchor m_alignment = TextAnchor::MiddleCenter;
  bool m_richText = true;
  bool m_wrap = false;
  bool m_truncate = false;  // drop lines that do not fit the height
  bool m_autoSize = false;
  float m_minSize = 10;
  float m_maxSize = 72;
  float m_lineSpacing = 1.0f;

  const std::string& text() const { return m_text; }
  void SetText(std::string text) { m_text = std::move(text); }
  float fontSize() const { return m_fontSize; }
  void SetFontSize(float size) { m_fontSize = size; }
  // The size used by the last layout (auto-size may shrink it).
  float resolvedSize() const { return m_resolvedSize; }
  // Width and height of the laid-out text, in canvas units (last layout).
  Vector2 preferredSize() const { return m_extent; }
  // Lines of the last layout.
  int lineCount() const { return m_lines; }

  void Populate(UIMeshSink& sink, const LocalRect& rect, Color tint, float pixelsPerUnit) override;

 private:
  struct Glyph {
    LocalRect rect;  // relative to the rectangle's top-left corner, y up
    Vector4 uv;
    int atlas;  // index into m_atlasNames
  };
  bool Build(const LocalRect& rect, float pixelsPerUnit, float size, bool commit);
  std::vector<Glyph> m_glyphs;
  std::vector<std::string> m_atlasNames;
  // The key of the cached layout.
  std::string m_builtText;
  float m_builtSize = -1, m_builtW = -1, m_builtH = -1, m_builtScale = -1;
  int m_builtFlags = -1;
  float m_resolvedSize = 0;
  Vector2 m_extent;
  int m_lines = 0;
};

}  // namespace Platform
