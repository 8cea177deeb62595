/*
 * Follows a template from JSON to live objects. The registry maps JSON keys to members and
 * setters, a TemplateLibrary holds the trees, Validate reports unusable data, and Instantiate
 * builds a copy. The fixture registers the component types once for each test, and every test
 * fills a library of its own. Instantiate can be called without Validate, in which case bad data
 * only shows while the copy is being built.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/math/Color.h"
#include "platform/runtime/World.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/templates/TypeRegistry.h"

namespace Platform {
namespace {

using nlohmann::json;

// Has one member for each kind of value read here: an object, a component, a list of objects, a
// number, a colour and a template id.
struct Pointer : Component {
  Ref<SceneObject> m_target;
  Ref<Pointer> m_peer;
  std::vector<Ref<SceneObject>> m_list;
  float m_speed = 0;
  Color m_color;
  TemplateRef m_spawn;
  // Stays -1 until OnCreate runs, so it tells both whether the creation step happened and which
  // speed was already set by then.
  int createdWithSpeed = -1;
  void OnCreate() override { createdWithSpeed = static_cast<int>(m_speed); }
};

// A base with a checked property and a cross-field rule, and a type derived from it.
struct Ranged : Component {
  float range() const { return m_range; }
  // Negative values become 0. The member is private, so template data can only reach it through
  // this setter.
  void SetRange(float r) { m_range = r < 0 ? 0 : r; }
  float m_min = 0;
  float m_max = 1;

 private:
  float m_range = 1;
};
struct Turret : Ranged {
  int m_barrels = 1;
};

class TemplateTest : public ::testing::Test {
 protected:
  TemplateTest() {
    types.Register<Pointer>("Pointer")
        .Field("m_target", &Pointer::m_target)
        .Field("m_peer", &Pointer::m_peer)
        .Field("m_list", &Pointer::m_list)
        .Field("m_speed", &Pointer::m_speed)
        .Field("m_color", &Pointer::m_color)
        .Field("m_spawn", &Pointer::m_spawn);
    // A base entry lends its fields to derived types but cannot be used as a component type
    // itself; a template naming "Ranged" is rejected.
    types.RegisterBase<Ranged>("Ranged")
        .Property("m_range", &Ranged::range, &Ranged::SetRange)
        .Field("m_min", &Ranged::m_min)
        .Field("m_max", &Ranged::m_max)
        .AfterFields([](Ranged& r) {
          // Compared only after all fields are set. With m_min 2 and m_max 3, a check after the
          // first field would hold 2 against the default 1 and refuse good data.
          if (r.m_min > r.m_max) throw FieldError("m_min must not exceed m_max");
        });
    types.Register<Turret>("Turret").Inherit<Ranged>("Ranged").Field("m_barrels", &Turret::m_barrels);
  }
  // Returns the message of the TemplateError that Validate throws, or an empty string when the
  // tree is accepted. Each call uses a new library, so one bad tree cannot affect the next case.
  std::string ErrorOf(const json& tree) {
    TemplateLibrary lib(types);
    lib.Add("leaf", json{{"name", "Leaf"}}, "leaf.json");
    lib.Add("bad", tree, "bad.json");
    try {
      lib.Validate();
    } catch (const TemplateError& e) {
      return e.what();
    }
    return "";
  }
  TypeRegistry types;
  World world;
};

TEST_F(TemplateTest, ReferencesResolveToTheFreshCopies) {
  TemplateLibrary lib(types);
  lib.Add("leaf", json{{"name", "Leaf"}});
  // Paths start at the template's root: "Body/Wheel" is a grandchild and "" the root itself. The
  // root's component names objects that appear later in the text, so references can be resolved
  // only once the whole tree exists.
  lib.Add("car", json::parse(R"({
    "name": "Car", "position": [1, 2, 3],
    "components": [{"type": "Pointer", "m_target": {"ref": "Body/Wheel"}, "m_peer": {"ref": "Body"},
                    "m_list": [{"ref": ""}, {"ref": "Body"}], "m_speed": 7, "m_color": "#FF000080",
                    "m_spawn": "leaf"}],
    "children": [{"name": "Body", "components": [{"type": "Pointer"}],
                  "children": [{"name": "Wheel"}, {"template": "leaf", "name": "Spare", "position": [0, 1, 0]}]}]
  })"));
  lib.Validate();
  SceneObject* a = lib.Instantiate("car");
  // A second copy shows that references stay within their own instance. The position given here
  // replaces the template's [1, 2, 3].
  SceneObject* b = lib.Instantiate("car", nullptr, {5, 0, 0}, Quaternion::identity());
  ASSERT_TRUE(a && b);
  auto* pa = a->GetComponent<Pointer>();
  auto* pb = b->GetComponent<Pointer>();
  EXPECT_EQ(pa->m_target.get(), &a->transform().Find("Body/Wheel")->sceneObject());
  EXPECT_EQ(pb->m_target.get(), &b->transform().Find("Body/Wheel")->sceneObject());
  // A reference typed as a component takes a path to an object and yields the fitting component on
  // it.
  EXPECT_EQ(pa->m_peer.get(), a->transform().Find("Body")->sceneObject().GetComponent<Pointer>());
  ASSERT_EQ(pa->m_list.size(), 2u);
  EXPECT_EQ(pa->m_list[0].get(), a);
  EXPECT_EQ(pa->createdWithSpeed, 7) << "fields are set before the creation step";
  // The last two hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(pa->m_color.a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(pa->m_spawn.id, "leaf");
  EXPECT_EQ(a->transform().position(), Vector3(1, 2, 3));
  EXPECT_EQ(b->transform().position(), Vector3(5, 0, 0));
  ASSERT_NE(a->transform().Find("Body/Spare"), nullptr);
  // The nested use of "leaf" supplies its own name and position, so the child is found as "Spare"
  // at its local offset.
  EXPECT_EQ(a->transform().Find("Body/Spare")->localPosition(), Vector3(0, 1, 0));
}

TEST_F(TemplateTest, UnusableDataIsRejectedNamingFileObjectAndField) {
  struct Case {
    const char* tree;
    // Part of the message to look for. An empty text means that the tree must be accepted, as
    // where m_peer points at the root, which carries a Pointer itself.
    const char* expected;
  };
  const Case cases[] = {
      {R"({"name": "R", "components": [{"type": "Nope"}]})", "unknown component type 'Nope'"},
      {R"({"name": "R", "children": [{"name": "Arm", "components": [{"type": "Pointer", "m_sped": 1}]}]})",
       "object 'Arm', component 'Pointer': unknown field 'm_sped'"},
      {R"({"name": "R", "components": [{"type": "Pointer", "m_speed": "fast"}]})",
       "field 'm_speed': expected a number"},
      {R"({"name": "R", "components": [{"type": "Pointer", "m_target": {"ref": "Missing/Thing"}}]})",
       "no object at path 'Missing/Thing'"},
      {R"({"name": "R", "components": [{"type": "Pointer", "m_peer": {"ref": ""}}], "children": [{"name": "X"}]})", ""},
      {R"({"name": "R", "children": [{"name": "X"}], "components": [{"type": "Pointer", "m_peer": {"ref": "X"}}]})",
       "no fitting component on the object at path 'X'"},
      {R"({"name": "R", "components": [{"type": "Pointer", "m_spawn": "ghost"}]})", "no template has the id 'ghost'"},
      {R"({"name": "R", "position": [1, 2]})", "field 'position': expected [x, y, z]"},
      {R"({"name": "R", "colour": [1, 2, 3]})", "unknown key 'colour'"},
      {R"({"name": "R", "layer": "NoSuchLayer"})", "field 'layer'"},
      {R"({"name": "R", "components": [{"type": "Ranged"}]})", "'Ranged' is a base type"},
      {R"({"name": "R", "components": [{"type": "Turret", "m_min": 5, "m_max": 2}]})",
       "component 'Turret': m_min must not exceed m_max"},
      {R"({"name": "R", "components": [{"type": "Turret", "m_rang": 2}]})", "unknown field 'm_rang'"},
  };
  for (const Case& c : cases) {
    std::string error = ErrorOf(json::parse(c.tree));
    if (std::string(c.expected).empty()) {
      EXPECT_EQ(error, "") << c.tree;
      // An accepted tree has no message, so the searches below would fail for it.
      continue;
    }
    // The file name is required in each error, whatever the fault.
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
  }
}

TEST_F(TemplateTest, PropertiesGoThroughTheSetterAndDerivedTypesTakeTheBaseFields) {
  TemplateLibrary lib(types);
  lib.Add("turret", json::parse(R"({"name": "T", "components": [
      {"type": "Turret", "m_range": -5, "m_min": 1, "m_max": 3, "m_barrels": 2}]})"));
  lib.Validate();
  Turret* t = lib.Instantiate("turret")->GetComponent<Turret>();
  ASSERT_TRUE(t);
  // The data says -5; the setter turns it into 0, which shows that the value did not go straight
  // into the member.
  EXPECT_EQ(t->range(), 0.0f) << "the setter's answer, as SetRange(-5) gives";
  EXPECT_EQ(t->m_min, 1.0f);
  EXPECT_EQ(t->m_max, 3.0f);
  EXPECT_EQ(t->m_barrels, 2);
  EXPECT_THROW(types.Register<Turret>("Other").Inherit<Ranged>("Pointer"), std::logic_error);
}

TEST_F(TemplateTest, InactiveRootsAndChildrenKeepTheirFlags) {
  TemplateLibrary lib(types);
  lib.Add("t", json::parse(R"({"name": "T", "active": false, "components": [{"type": "Pointer", "m_speed": 3}],
                              "children": [{"name": "Off", "active": false}]})"));
  lib.Validate();
  SceneObject* o = lib.Instantiate("t");
  EXPECT_FALSE(o->activeSelf());
  EXPECT_EQ(o->GetComponent<Pointer>()->createdWithSpeed, -1) << "no creation step while inactive";
  o->SetActive(true);
  // Activation runs the creation step that was held back, and the speed of 3 from the template is
  // in place by then.
  EXPECT_EQ(o->GetComponent<Pointer>()->createdWithSpeed, 3);
  // Activating the parent leaves the child's own flag alone.
  EXPECT_FALSE(o->transform().Find("Off")->sceneObject().activeSelf());
}

TEST_F(TemplateTest, AnInstanceThatFailsHalfwayLeavesNothingBehind) {
  TemplateLibrary lib(types);
  // Added without a check: the error only shows while the instance is being built.
  lib.Add("broken", json::parse(R"({"name": "B", "children": [{"name": "C", "components": [{"type": "Nope"}]}]})"));
  // The failure lies in child C, below a root that is otherwise usable. The caller gets null and
  // no exception.
  EXPECT_EQ(lib.Instantiate("broken"), nullptr);
  // Destruction is deferred, so parts already built could still be counted without this flush.
  world.FlushDestroyed();
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(TemplateTest, ValidationLeavesTheCurrentWorldUntouched) {
  TemplateLibrary lib(types);
  lib.Add("t", json{{"name", "T"}});
  lib.Validate();
  // The pointer is checked as well as the count: objects built in a temporary world would not show
  // in this world's count, but could leave another world current.
  EXPECT_EQ(&World::Current(), &world);
  EXPECT_EQ(world.objectCount(), 0u);
}

}  // namespace
}  // namespace Platform
