#pragma once
// The 2D layer drawn over the 3D image: textured and coloured quads with extra vertex
// channels (for image shaders that recolour), clip rectangles and text. Coordinates are
// pixels from the bottom-left corner of the window, one unit per pixel.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace Platform {

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  bool Contains(Vector2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
  ScreenRect Intersect(const ScreenRect& o) const;
  bool operator==(const ScreenRect&) const = default;
};

// One vertex of a 2D mesh. Image shaders read: uv1.x = outline alpha, normal = outline
// colour, tangent = (grey-scale amount, hue shift, saturation, value).
struct UIVertex {
  Vector3 position;
  Color color = Color::white();
  Vector2 uv0;
  Vector2 uv1;
  Vector3 normal;
  Vector4 tangent{0, 0, 1, 1};
};

struct DrawCommand2D {
  std::string texture;  // "" = plain white; "font:<size>" = the glyph atlas of that size
  bool hasClip = false;
  ScreenRect clip;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  bool alphaTexture = false;  // single-channel texture (glyphs): colour × coverage
};

class DrawList2D {
 public:
  // Size of the screen the list is drawn on, set by the renderer before filling it.
  Vector2 screenSize{720, 1280};
  void Clear();
  // Bottom-left, top-left, top-right, bottom-right; triangles (0,1,2) and (2,3,0).
  void AddQuad(const ScreenRect& r, Color color, const std::string& texture = {}, Vector4 uvRect = {0, 0, 1, 1});
  void AddMesh(const std::vector<UIVertex>& vertices, const std::vector<uint32_t>& indices,
               const std::string& texture = {});
  // The same from plain arrays: no allocation once the list's buffers have grown.
  void AddMesh(const UIVertex* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount,
               const std::string& texture = {});
  void PushClip(const ScreenRect& r);
  void PopClip();

  // Text with rich-text size runs ("big <size=48>BIGGER</size> again"); `position` is the
  // left end of the first baseline; lines break at '\n'. Returns the advance width.
  float AddText(std::string_view text, Vector2 position, float size, Color color);
  // Width and height (line count × line height of the largest size) of a text.
  static Vector2 MeasureText(std::string_view text, float size);

  const std::vector<UIVertex>& vertices() const { return m_vertices; }
  const std::vector<uint32_t>& indices() const { return m_indices; }
  const std::vector<DrawCommand2D>& commands() const { return m_commands; }

 private:
  DrawCommand2D& CommandFor(const std::string& texture, bool alpha);
  std::vector<UIVertex> m_vertices;
  std::vector<uint32_t> m_indices;
  std::vector<DrawCommand2D> m_commands;
  std::vector<ScreenRect> m_clips;
};

// A run of text at one size, from the rich-text markup.
struct TextRun {
  std::string text;
  float size;
};
std::vector<TextRun> ParseRichText(std::string_view text, float baseSize);

}  // namespace Platform
