#include <gtest/gtest.h>

#include <set>

#include "platform/render/DrawList2D.h"
#include "platform/render/Font.h"

namespace Platform {
namespace {

TEST(RichTextTest, SizeTagsMakeRunsAndUnknownOrBrokenTagsStayText) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, float>> runs;
  } cases[] = {
      {"plain", {{"plain", 20}}},
      {"a <size=40>big</size> b", {{"a ", 20}, {"big", 40}, {" b", 20}}},
      {"<size=10>x<size=30>y</size>z</size>", {{"x", 10}, {"y", 30}, {"z", 10}}},
      {"<b>bold</b>", {{"<b>bold</b>", 20}}},
      {"<size=abc>x", {{"<size=abc>x", 20}}},
      {"</size>extra close", {{"</size>extra close", 20}}},
      {"<size=12", {{"<size=12", 20}}},
  };
  for (const Case& c : cases) {
    auto runs = ParseRichText(c.text, 20);
    ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].first) << c.text;
      EXPECT_EQ(runs[i].size, c.runs[i].second) << c.text;
    }
  }
}

TEST(TextTest, GlyphsScaleWithTheSizeAndSitOnTheBaseline) {
  if (!FontAtlas::Get(16)) GTEST_SKIP() << "font file missing: " << FontAtlas::FontPath();
  float small = DrawList2D::MeasureText("Nubra 123", 16).x;
  float big = DrawList2D::MeasureText("Nubra 123", 32).x;
  EXPECT_GT(small, 30);
  EXPECT_NEAR(big / small, 2.0f, 0.15f);
  // A size run in the middle widens the text.
  EXPECT_GT(DrawList2D::MeasureText("Nubra <size=32>123</size>", 16).x, small * 1.2f);
  // Two lines are twice as high as one.
  EXPECT_NEAR(DrawList2D::MeasureText("a\nb", 20).y, 2 * DrawList2D::MeasureText("a", 20).y, 1e-3f);

  DrawList2D list;
  float advance = list.AddText("Hg", {100, 200}, 40, Color::white());
  EXPECT_GT(advance, 30);
  ASSERT_EQ(list.commands().size(), 1u);
  EXPECT_EQ(list.commands()[0].texture, "font:40");
  EXPECT_TRUE(list.commands()[0].alphaTexture);
  ASSERT_EQ(list.vertices().size(), 8u);
  // 'H' stands on the baseline; 'g' descends below it.
  float hBottom = list.vertices()[0].position.y, gBottom = list.vertices()[4].position.y;
  EXPECT_NEAR(hBottom, 200, 1.5f);
  EXPECT_LT(gBottom, 195);
  EXPECT_GT(list.vertices()[1].position.y, 225);  // cap height of a 40 px font
}

TEST(TextTest, EverySizeDrawsFromAFewBakesSoNewSizesCostNoNewAtlas) {
  // Found by the soak: auto-sized texts met a new size in most levels, and each size baked
  // an atlas of its own (up to megabytes) that stayed for the process.
  if (!FontAtlas::Get(16)) GTEST_SKIP() << "font file missing: " << FontAtlas::FontPath();
  std::set<const void*> bakes;
  for (int px = 4; px <= 128; ++px) {
    const FontAtlas* atlas = FontAtlas::Get(float(px));
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->pixelSize, px);
    bakes.insert(atlas->coverage.get());
  }
  EXPECT_LE(bakes.size(), 26u) << "125 sizes";
  // A size drawn from a larger bake keeps its own metrics and glyph sizes.
  const FontAtlas* a41 = FontAtlas::Get(41);
  const FontAtlas* a42 = FontAtlas::Get(42);
  EXPECT_EQ(a41->coverage, a42->coverage);
  EXPECT_NEAR(a41->lineHeight() / a42->lineHeight(), 41.0f / 42.0f, 1e-4f);
  float pen41 = 0, pen42 = 0;
  GlyphQuad q41, q42;
  a41->Glyph('W', pen41, q41);
  a42->Glyph('W', pen42, q42);
  EXPECT_NEAR(pen41 / pen42, 41.0f / 42.0f, 1e-4f);
  EXPECT_NEAR((q41.x1 - q41.x0) / (q42.x1 - q42.x0), 41.0f / 42.0f, 1e-4f);
  EXPECT_EQ(q41.s0, q42.s0) << "the same glyph of the same bake";
}

TEST(DrawList2DTest, QuadsKeepTheVertexOrderAndClipsSplitCommands) {
  DrawList2D list;
  list.AddQuad({10, 20, 100, 50}, Color::red(), "ui/a.png", {0, 0, 1, 1});
  list.AddQuad({0, 0, 5, 5}, Color::blue(), "ui/a.png");
  ASSERT_EQ(list.commands().size(), 1u);  // same texture, no clip: one draw
  const auto& v = list.vertices();
  // Bottom-left, top-left, top-right, bottom-right.
  EXPECT_EQ(v[0].position, (Vector3{10, 20, 0}));
  EXPECT_EQ(v[1].position, (Vector3{10, 70, 0}));
  EXPECT_EQ(v[2].position, (Vector3{110, 70, 0}));
  EXPECT_EQ(v[3].position, (Vector3{110, 20, 0}));
  EXPECT_EQ(v[1].uv0, (Vector2{0, 1}));
  EXPECT_EQ((std::vector<uint32_t>(list.indices().begin(), list.indices().begin() + 6)),
            (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));

  list.PushClip({0, 0, 50, 50});
  list.PushClip({25, 25, 100, 100});
  list.AddQuad({0, 0, 10, 10}, Color::white(), "ui/a.png");
  ASSERT_EQ(list.commands().size(), 2u);
  EXPECT_TRUE(list.commands()[1].hasClip);
  EXPECT_EQ(list.commands()[1].clip, (ScreenRect{25, 25, 25, 25}));  // nested clips intersect
  list.PopClip();
  list.PopClip();
  list.AddQuad({0, 0, 10, 10}, Color::white(), "ui/a.png");
  EXPECT_EQ(list.commands().size(), 3u);
  EXPECT_FALSE(list.commands()[2].hasClip);
  EXPECT_EQ(list.commands()[2].firstIndex, 18u);
}

TEST(Utf8Test, DecodesMultiByteAndReplacesBrokenBytes) {
  std::string s = "é€\xff";
  size_t i = 0;
  EXPECT_EQ(NextCodepoint(s, i), 0xE9u);
  EXPECT_EQ(NextCodepoint(s, i), 0x20ACu);
  EXPECT_EQ(NextCodepoint(s, i), 0xFFFDu);
  EXPECT_EQ(i, s.size());
  std::string cut = "\xe2\x82";
  i = 0;
  EXPECT_EQ(NextCodepoint(cut, i), 0xFFFDu);
}

}  // namespace
}  // namespace Platform
