#include "platform/physics/PhysicsModule.h"

#include <map>

#include "platform/host/Host.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/RigidBody.h"
#include "platform/templates/TypeRegistry.h"

namespace Platform {

namespace {

// Constraints: an integer of flags or an array of their names.
void DecodeConstraints(RigidBody& b, const nlohmann::json& j, RefResolver& r) {
  static const std::map<std::string, uint32_t> names = {
      {"FreezePositionX", FreezePositionX}, {"FreezePositionY", FreezePositionY}, {"FreezePositionZ", FreezePositionZ},
      {"FreezeRotationX", FreezeRotationX}, {"FreezeRotationY", FreezeRotationY}, {"FreezeRotationZ", FreezeRotationZ},
      {"FreezePosition", FreezePosition},   {"FreezeRotation", FreezeRotation}};
  if (j.is_array()) {
    uint32_t v = 0;
    for (auto& n : j) {
      auto it = n.is_string() ? names.find(n.get<std::string>()) : names.end();
      if (it == names.end()) throw FieldError("expected constraint names like \"FreezeRotationX\", got " + n.dump());
      v |= it->second;
    }
    b.m_constraints = v;
    return;
  }
  FieldCodec<uint32_t>::Decode(j, b.m_constraints, r);
}

void DecodeDetection(RigidBody& b, const nlohmann::json& j, RefResolver&) {
  static const std::map<std::string, CollisionDetectionMode> names = {
      {"Discrete", CollisionDetectionMode::Discrete},
      {"Continuous", CollisionDetectionMode::Continuous},
      {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative}};
  auto it = j.is_string() ? names.find(j.get<std::string>()) : names.end();
  if (it == names.end())
    throw FieldError("expected \"Discrete\", \"Continuous\" or \"ContinuousSpeculative\", got " + j.dump());
  b.m_collisionDetection = it->second;
}

}  // namespace

void RegisterPhysicsTypes(TypeRegistry& types) {
  types.Register<RigidBody>("RigidBody")
      .Field("m_mass", &RigidBody::m_mass)
      .Field("m_drag", &RigidBody::m_drag)
      .Field("m_angularDrag", &RigidBody::m_angularDrag)
      .Field("m_useGravity", &RigidBody::m_useGravity)
      .Field("m_isKinematic", &RigidBody::m_isKinematic)
      .Field("m_interpolate", &RigidBody::m_interpolate)
      .Setter("m_collisionDetection", DecodeDetection)
      .Setter("m_constraints", DecodeConstraints);
  auto base = [](auto builder) {
    return builder.Field("m_isTrigger", &Collider::m_isTrigger).Field("m_center", &Collider::m_center);
  };
  base(types.Register<BoxCollider>("BoxCollider")).Field("m_size", &BoxCollider::m_size);
  base(types.Register<SphereCollider>("SphereCollider")).Field("m_radius", &SphereCollider::m_radius);
  base(types.Register<CapsuleCollider>("CapsuleCollider"))
      .Field("m_radius", &CapsuleCollider::m_radius)
      .Field("m_height", &CapsuleCollider::m_height)
      .Field("m_direction", &CapsuleCollider::m_direction);
  base(types.Register<MeshCollider>("MeshCollider"))
      .Field("m_convex", &MeshCollider::m_convex)
      .Field("m_vertices", &MeshCollider::m_vertices)
      .Field("m_triangles", &MeshCollider::m_triangles);
}

void RegisterPhysicsModule(Host& host) {
  RegisterPhysicsTypes(host.types());
  host.AddSnapshot("physics", [&host] {
    PhysicsScene* s = PhysicsScene::Find(host.world());
    return nlohmann::json{{"colliders", s ? s->colliderCount() : 0}, {"bodies", s ? s->bodyCount() : 0}};
  });
}

}  // namespace Platform
