/*
 * Checks layout and drawing against numbers worked out by hand. The tests build widgets with the
 * UITest helpers, run Layout or Draw, and compare screen rects or the contents of a DrawList2D
 * with the expected values. The drawing tests do not call Layout, so they rely on Draw to place
 * the widgets, also after a field has changed. Two of them put a sprite into the shared
 * SpriteLibrary and clear it at their end.
 */
#include <cmath>

#include "platform/render/DrawList2D.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/SpriteLibrary.h"
#include "tests/platform/ui/UIFixture.h"

namespace Platform::Testing {
namespace {

// Area and bounds of the triangles an item drew, in screen pixels.
struct Coverage {
  float area = 0;
  ScreenRect bounds;
};
// Overlapping triangles count twice in the area, so it matches the visible share only when the
// pieces do not overlap. The bounds come from every vertex, even one that no index uses. An empty
// list leaves the seeds in place and gives a width of -2e9, so check for emptiness before reading
// the bounds.
Coverage Covered(const DrawList2D& list) {
  Coverage c;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  const auto& v = list.vertices();
  const auto& idx = list.indices();
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    Vector3 a = v[idx[i]].position, b = v[idx[i + 1]].position, d = v[idx[i + 2]].position;
    // Half the cross product of two edges; the absolute value makes the winding of the triangle
    // irrelevant.
    c.area += std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  for (auto& p : v) {
    x0 = std::min(x0, p.position.x);
    y0 = std::min(y0, p.position.y);
    x1 = std::max(x1, p.position.x);
    y1 = std::max(y1, p.position.y);
  }
  c.bounds = {x0, y0, x1 - x0, y1 - y0};
  return c;
}

class WidgetTest : public UITest {};

// The scale is a weighted geometric mean of width / 720 and height / 1280. For 1080 x 2340 the
// ratios are 1.5 and 1.828, so a match of 0.5 gives sqrt(2.742) = 1.656. The landscape case tells
// this apart from a plain average: 1.778 and 0.5625 multiply to 1, while their average would be
// 1.17.
TEST_F(WidgetTest, ScalerMatchesWidthAndHeightInLogSpace) {
  auto* scaler = canvas->GetComponent<CanvasScaler>();
  struct Case {
    Vector2 screen;
    float match, expected;
  } cases[] = {
      {{720, 1280}, 0.5f, 1.0f},
      {{1440, 2560}, 0.5f, 2.0f},
      {{1080, 2340}, 0.0f, 1.5f},
      {{1080, 2340}, 1.0f, 2340.0f / 1280.0f},
      {{1080, 2340}, 0.5f, std::sqrt(1.5f * 2340.0f / 1280.0f)},
      {{1280, 720}, 0.5f, std::sqrt((1280.0f / 720.0f) * (720.0f / 1280.0f))},
  };
  for (const Case& c : cases) {
    scaler->m_matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler->ScaleFor(c.screen), c.expected, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
}

// An element anchored to a corner keeps its margin (in reference units) from that corner
// on every screen; a stretched one covers its parent minus the size delta.
TEST_F(WidgetTest, AnchorsPivotAndSizeHoldOnEveryScreen) {
  // Anchor and pivot are both the top-right corner, so the position is the margin itself: 24 units
  // in and 28 down.
  RectTransform* topRight = Rect("TopRight", {1, 1}, {-24, -28}, {230, 84}, nullptr, {1, 1});
  RectTransform* bottom = Rect("Bottom", {0.5f, 0}, {0, 150}, {470, 150});
  RectTransform* stretched = Rect("Stretched", {0, 0}, {0, 0}, {-40, -20});
  // The anchors now span the whole canvas, so the size delta is added to the parent's size: -40
  // leaves 20 units free on the left and 20 on the right.
  stretched->m_anchorMax = {1, 1};
  for (Vector2 size : {Vector2{720, 1280}, Vector2{1080, 2340}, Vector2{1280, 720}}) {
    SetScreen(size);
    Layout();
    float s = canvas->scaleFactor();
    ScreenRect tr = topRight->screenRect();
    EXPECT_NEAR(tr.xMax(), size.x - 24 * s, 0.01f);
    EXPECT_NEAR(tr.yMax(), size.y - 28 * s, 0.01f);
    EXPECT_NEAR(tr.width, 230 * s, 0.01f);
    // The pivot is the centre here, so 150 units is the height of the middle; the lower edge sits
    // at 75.
    ScreenRect b = bottom->screenRect();
    EXPECT_NEAR(b.x + b.width * 0.5f, size.x * 0.5f, 0.01f);
    EXPECT_NEAR(b.y + b.height * 0.5f, 150 * s, 0.01f);
    ScreenRect st = stretched->screenRect();
    EXPECT_NEAR(st.x, 20 * s, 0.01f);
    EXPECT_NEAR(st.width, size.x - 40 * s, 0.01f);
    EXPECT_NEAR(st.height, size.y - 20 * s, 0.01f);
  }
}

TEST_F(WidgetTest, ScaleAndRotationApplyAboutThePivotAndReachChildren) {
  RectTransform* parent = Rect("Parent", {0.5f, 0.5f}, {0, 0}, {200, 100});
  // The child's pivot lies on the parent's top-right corner, so the two corners must still meet
  // after scaling, while the child's 20 units become 40 pixels.
  RectTransform* child = Rect("Child", {1, 1}, {0, 0}, {20, 20}, &parent->transform(), {1, 1});
  parent->transform().SetLocalScale({2, 2, 1});
  Layout();
  ScreenRect p = parent->screenRect();
  EXPECT_NEAR(p.width, 400, 0.01f);
  EXPECT_NEAR(p.x + p.width * 0.5f, 360, 0.01f);
  ScreenRect c = child->screenRect();
  EXPECT_NEAR(c.xMax(), p.xMax(), 0.01f);
  EXPECT_NEAR(c.width, 40, 0.01f);
  parent->transform().SetLocalScale({1, 1, 1});
  parent->transform().SetLocalEulerAngles({0, 0, 90});
  Layout();
  p = parent->screenRect();
  EXPECT_NEAR(p.width, 100, 0.01f);
  EXPECT_NEAR(p.height, 200, 0.01f);
  // Both points would give the opposite answer without the rotation. The first is 90 above the
  // centre, inside the turned half height of 100 but outside the old 50; the second is 80 to the
  // right, outside the turned half width of 50 but inside the old 100.
  EXPECT_TRUE(parent->ContainsScreenPoint({360, 730}));
  EXPECT_FALSE(parent->ContainsScreenPoint({440, 640}));
}

// The image covers x 260 to 460 and y 540 to 740, and the expected bounds are parts of that
// square. Horizontal from origin 1 starts at the right, so a quarter is 50 wide and begins at 410.
// Radial from origin 0 starts at the bottom, so half a turn clockwise covers the left half.
TEST_F(WidgetTest, FilledImagesCoverTheirShareFromTheOrigin) {
  RectTransform* rt = Rect("Fill", {0.5f, 0.5f}, {0, 0}, {200, 200});
  auto* image = rt->sceneObject().AddComponent<Image>();
  image->m_type = ImageKind::Filled;
  struct Case {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    ScreenRect bounds;  // of what is drawn
  } cases[] = {
      {FillMethod::Horizontal, 0, true, 0.5f, {260, 540, 100, 200}},
      {FillMethod::Horizontal, 1, true, 0.25f, {410, 540, 50, 200}},
      {FillMethod::Vertical, 0, true, 0.5f, {260, 540, 200, 100}},
      // Radial from the top, clockwise: a quarter is the top-right quadrant.
      {FillMethod::Radial360, 2, true, 0.25f, {360, 640, 100, 100}},
      // Counter-clockwise from the top: the top-left quadrant.
      {FillMethod::Radial360, 2, false, 0.25f, {260, 640, 100, 100}},
      {FillMethod::Radial360, 0, true, 0.5f, {260, 540, 100, 200}},
      {FillMethod::Radial360, 0, true, 1.0f, {260, 540, 200, 200}},
  };
  for (const Case& c : cases) {
    image->m_fillMethod = c.method;
    image->m_fillOrigin = c.origin;
    image->m_fillClockwise = c.clockwise;
    image->SetFillAmount(c.amount);
    DrawList2D list;
    list.screenSize = {720, 1280};
    canvas->Draw(list);
    Coverage got = Covered(list);
    std::string what = "method " + std::to_string(int(c.method)) + " origin " + std::to_string(c.origin) + " amount " +
                       std::to_string(c.amount);
    // The bounds alone would miss a hole or a doubled triangle inside the shape; the area shows
    // both.
    EXPECT_NEAR(got.area, 40000 * c.amount, 1.0f) << what;
    EXPECT_NEAR(got.bounds.x, c.bounds.x, 0.01f) << what;
    EXPECT_NEAR(got.bounds.y, c.bounds.y, 0.01f) << what;
    EXPECT_NEAR(got.bounds.width, c.bounds.width, 0.01f) << what;
    EXPECT_NEAR(got.bounds.height, c.bounds.height, 0.01f) << what;
  }
  // An empty fill must add no triangles at all, not triangles of zero size.
  image->SetFillAmount(0);
  DrawList2D empty;
  canvas->Draw(empty);
  EXPECT_TRUE(empty.indices().empty());
}

TEST_F(WidgetTest, NineSliceKeepsItsBordersWhenStretched) {
  // The sprite is 100 pixels wide and spans 0.5 of the atlas, so its 20-pixel border is 20 / 100 *
  // 0.5 = 0.1 in texture coordinates, the value checked below.
  SpriteLibrary::Get().Add({"test_panel", "ui/atlas.png", {0, 1, 0.5f, 0.5f}, {100, 100}, {20, 20, 20, 20}});
  RectTransform* rt = Rect("Panel", {0.5f, 0.5f}, {0, 0}, {400, 100});
  auto* image = rt->sceneObject().AddComponent<Image>();
  image->m_sprite = "test_panel";
  image->m_type = ImageKind::Sliced;
  DrawList2D list;
  canvas->Draw(list);
  ASSERT_EQ(list.vertices().size(), 36u);  // nine quads
  // The bottom-left corner quad is 20 × 20 pixels and samples the sprite's corner.
  const auto& v = list.vertices();
  // Vertices 0 and 2 are opposite corners of the first quad, so their difference is its width and
  // height.
  EXPECT_NEAR(v[2].position.x - v[0].position.x, 20, 0.01f);
  EXPECT_NEAR(v[2].position.y - v[0].position.y, 20, 0.01f);
  EXPECT_NEAR(v[2].uv0.x, 0.1f, 1e-5f);
  EXPECT_EQ(list.commands().front().texture, "ui/atlas.png");
  // Smaller than its borders: they shrink together instead of overlapping.
  rt->m_sizeDelta = {30, 30};
  DrawList2D small;
  canvas->Draw(small);
  // Two borders of 20 need 40 units and the panel has 30, so unshrunk corners would reach past its
  // edges.
  EXPECT_NEAR(Covered(small).bounds.width, 30, 0.01f);
  // The library is shared by the whole process, so a sprite left in it would still be there for
  // later tests.
  SpriteLibrary::Get().Clear();
}

TEST_F(WidgetTest, TextAutoSizesWrapsAndKeepsSizeRuns) {
  RectTransform* rt = Rect("Label", {0.5f, 0.5f}, {0, 0}, {300, 60});
  auto* text = rt->sceneObject().AddComponent<Text>();
  text->m_text = "A rather long line of words";
  text->m_fontSize = 40;
  DrawList2D list;
  canvas->Draw(list);
  // Proves the starting point: if the line fitted at size 40, the auto-size checks below could
  // pass without any shrinking.
  EXPECT_GT(text->preferredSize().x, 300) << "too long for its box at size 40";
  text->m_autoSize = true;
  text->m_maxSize = 40;
  text->m_minSize = 10;
  canvas->Draw(list);
  EXPECT_LT(text->resolvedSize(), 40);
  EXPECT_LE(text->preferredSize().x, 300.5f);
  // Wrapping breaks at spaces into several lines that fit the width.
  text->m_autoSize = false;
  text->m_wrap = true;
  // The box grows in height but keeps its width of 300, so the lines have room and the width limit
  // is still tested.
  rt->m_sizeDelta = {300, 400};
  canvas->Draw(list);
  EXPECT_GE(text->lineCount(), 2);
  EXPECT_LE(text->preferredSize().x, 300.5f);
  // Two sizes are two glyph atlases.
  text->m_wrap = false;
  text->m_text = "$<size=20>x</size>";
  DrawList2D runs;
  canvas->Draw(runs);
  // The dollar sign is drawn at the font size of 40 and the x at 20, so each needs a command with
  // its own texture.
  EXPECT_EQ(runs.commands().size(), 2u);
}

// Twelve buttons (a rounded image and a label each) side by side batch into one draw for
// the sprites and one for the labels, instead of one draw per widget.
TEST_F(WidgetTest, NeighboursBatchWhileOverlapsKeepTheirOrder) {
  SpriteLibrary::Get().Add({"test_button", "ui/atlas.png", {0, 1, 0.5f, 0.5f}, {100, 100}, {}});
  for (int i = 0; i < 12; ++i) {
    // Columns are 220 apart for a width of 200 and rows 150 apart for a height of 120, so no two
    // buttons overlap. That is what allows all sprites to be drawn before all labels.
    RectTransform* rt =
        Rect("B" + std::to_string(i), {0.5f, 0.5f}, {float(i % 3) * 220 - 220, float(i / 3) * 150 - 300}, {200, 120});
    rt->sceneObject().AddComponent<Image>()->m_sprite = "test_button";
    RectTransform* label = Rect("Label", {0.5f, 0.5f}, {0, 0}, {180, 80}, &rt->transform());
    label->sceneObject().AddComponent<Text>()->m_text = "GO " + std::to_string(i);
  }
  DrawList2D list;
  canvas->Draw(list);
  EXPECT_EQ(list.commands().size(), 2u);
  // A sprite over a label must stay over it.
  RectTransform* cover = Rect("Cover", {0.5f, 0.5f}, {-220, -300}, {100, 100});
  // It shares the buttons' texture and could join their batch, but it lies over the label of
  // button 0 and would then be drawn beneath it.
  cover->sceneObject().AddComponent<Image>()->m_sprite = "test_button";
  DrawList2D covered;
  canvas->Draw(covered);
  // Button sprites, labels, then the cover as a draw of its own.
  ASSERT_EQ(covered.commands().size(), 3u);
  EXPECT_EQ(covered.commands().back().texture, "ui/atlas.png");
  SpriteLibrary::Get().Clear();
}

TEST_F(WidgetTest, CanvasGroupAlphaMultipliesAndZeroDrawsNothing) {
  RectTransform* rt = Rect("Group", {0.5f, 0.5f}, {0, 0}, {100, 100});
  auto* group = rt->sceneObject().AddComponent<CanvasGroup>();
  // The image is a child of the group's object, so its 0.8 is multiplied by the group's 0.5 to
  // give 0.4.
  auto* image = Rect("Image", {0.5f, 0.5f}, {0, 0}, {50, 50}, &rt->transform())->sceneObject().AddComponent<Image>();
  image->m_color = {1, 1, 1, 0.8f};
  group->SetAlpha(0.5f);
  DrawList2D list;
  canvas->Draw(list);
  // Stops the test here if nothing was drawn, because front() on an empty vector is undefined.
  ASSERT_FALSE(list.vertices().empty());
  EXPECT_NEAR(list.vertices().front().color.a, 0.4f, 1e-5f);
  group->SetAlpha(0);
  DrawList2D none;
  canvas->Draw(none);
  EXPECT_TRUE(none.vertices().empty());
}

TEST_F(WidgetTest, LayoutGroupsPlaceTheirChildren) {
  RectTransform* row = Rect("Row", {0.5f, 0.5f}, {0, 0}, {600, 100});
  auto* group = row->sceneObject().AddComponent<LayoutGroup>();
  group->m_spacing = 10;
  group->m_padding = {20, 0, 20, 0};
  std::vector<RectTransform*> items;
  for (int i = 0; i < 3; ++i) items.push_back(Rect("Item", {0.5f, 0.5f}, {0, 0}, {100, 50}, &row->transform()));
  items[1]->sceneObject().AddComponent<LayoutElement>()->m_flexibleWidth = 1;
  Layout();
  // 20 + 100 + 10 + (flexible: 600 - 40 - 320 + 100 = 340) + 10 + 100 + 20 = 600
  EXPECT_NEAR(items[0]->screenRect().x, 60 + 20, 0.01f);
  // The three items ask for 300 of the 540 units left after padding and spacing; the only flexible
  // one takes the other 240 on top of its 100.
  EXPECT_NEAR(items[1]->screenRect().width, 340, 0.01f);
  EXPECT_NEAR(items[2]->screenRect().xMax(), 660 - 20, 0.01f);
  EXPECT_NEAR(items[0]->screenRect().height, 100, 0.01f);  // fills the cross axis
  group->m_axis = LayoutAxis::Grid;
  group->m_cellSize = {150, 40};
  group->m_gridSpacing = {10, 10};
  group->m_columns = 2;
  Layout();
  EXPECT_NEAR(items[2]->screenRect().x, items[0]->screenRect().x, 0.01f);
  // With two columns, item 2 starts the second row under item 0. It sits one cell height plus one
  // gap lower, 40 + 10 = 50, and y grows upwards.
  EXPECT_NEAR(items[0]->screenRect().y - items[2]->screenRect().y, 50, 0.01f);
}

}  // namespace
}  // namespace Platform::Testing
