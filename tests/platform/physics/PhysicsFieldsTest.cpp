// Designer data reaches a body through the same setters as code: the same checks, and
// the same live effect on the simulation.
#include <nlohmann/json.hpp>

#include "platform/physics/PhysicsModule.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/templates/TypeRegistry.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace Platform::Testing {
namespace {

using nlohmann::json;

class PhysicsFields : public PhysicsTest {
 protected:
  PhysicsFields() { RegisterPhysicsTypes(types); }
  RigidBody* FromTemplate(const std::string& id, const char* body, Vector3 at) {
    library.Add(id, json::parse(std::string(R"({"name": ")") + id + R"(", "components": [
        {"type": "SphereCollider", "m_radius": 0.5}, {"type": "RigidBody", )" +
                                body + "}]}"));
    library.Validate();
    SceneObject* o = library.Instantiate(id);
    o->transform().SetPosition(at);
    return o->GetComponent<RigidBody>();
  }
  TypeRegistry types;
  TemplateLibrary library{types};
};

TEST_F(PhysicsFields, TemplateValuesGetTheSettersAnswer) {
  RigidBody* rb = FromTemplate("negative", R"("m_drag": -5, "m_angularDrag": -1, "m_mass": 0)", {0, 5, 0});
  EXPECT_EQ(rb->drag(), 0.0f);
  EXPECT_EQ(rb->angularDrag(), 0.0f);
  EXPECT_GT(rb->mass(), 0.0f);
  RigidBody* coded = Ball("coded", {3, 5, 0});
  coded->SetDrag(-5);
  coded->SetAngularDrag(-1);
  EXPECT_EQ(coded->drag(), rb->drag());
  EXPECT_EQ(coded->angularDrag(), rb->angularDrag());
}

// One body kinematic from its template, one made kinematic while live: neither falls,
// and a ray finds each where it was moved to, not where it started.
TEST_F(PhysicsFields, KinematicFromTheTemplateOrAtRunTimeBehavesTheSame) {
  RigidBody* fromData = FromTemplate("kinematic", R"("m_isKinematic": true)", {0, 10, 0});
  RigidBody* atRunTime = Ball("live", {5, 10, 0});
  Steps(3);
  atRunTime->SetKinematic(true);
  Vector3 start = atRunTime->position();
  Steps(30);
  EXPECT_FLOAT_EQ(fromData->position().y, 10.0f);
  EXPECT_FLOAT_EQ(atRunTime->position().y, start.y);
  EXPECT_EQ(fromData->velocity(), atRunTime->velocity());
  for (RigidBody* rb : {fromData, atRunTime}) {
    Vector3 p = rb->position();
    rb->MovePosition(p + Vector3{0, 0, 4});
    Steps(1);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(p + Vector3{0, 5, 4}, Vector3::down(), hit, 10)) << rb->sceneObject().name();
    EXPECT_FALSE(Physics::Raycast(p + Vector3{0, 5, 0}, Vector3::down(), 10)) << rb->sceneObject().name();
  }
}

}  // namespace
}  // namespace Platform::Testing
