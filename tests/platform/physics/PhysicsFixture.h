/*
 * Gives each physics test its own current world, a fixed step of 1/60 s and helpers that build
 * boxes without a body and balls with one. The layer collision settings are static, so they are
 * reset before and after each test.
 */
#pragma once
#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/World.h"

namespace Platform::Testing {

class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;
  void SetUp() override {
    world.MakeCurrent();
    // The fixed step equals the time passed to Step, so n calls stand for n physics steps.
    world.clock().fixedDeltaTime = kDt;
    Physics::ResetLayerCollisions();
  }
  void TearDown() override { Physics::ResetLayerCollisions(); }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
  SceneObject* Box(const std::string& name, Vector3 pos, Vector3 size, int layer = 0) {
    SceneObject* o = world.CreateObject(name);
    o->SetLayer(layer);
    o->transform().SetPosition(pos);
    o->AddComponent<BoxCollider>()->m_size = size;
    return o;
  }
  RigidBody* Ball(const std::string& name, Vector3 pos, float mass = 1.0f, float radius = 0.5f) {
    SceneObject* o = world.CreateObject(name);
    o->transform().SetPosition(pos);
    o->AddComponent<SphereCollider>()->m_radius = radius;
    auto* rb = o->AddComponent<RigidBody>();
    rb->SetMass(mass);
    // Without angular damping, a spin changes only through what the test applies.
    rb->SetAngularDrag(0);
    return rb;
  }

  World world;
};

}  // namespace Platform::Testing
