#pragma once
// A place where a pooled car may appear: unavailable while the play camera sees it or
// while it holds a car; its occupancy test looks for car colliders around it.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace Platform {
class Collider;
class Camera;
}  // namespace Platform

namespace Nubra {

class Waypoint;

enum class E_SpawnPointType { BasicCar = 0, PoliceCar = 1 };

class SpawnPoint : public Platform::Component {
 public:
  static constexpr int CarLayer = 14;
  SpawnPoint() : Component(Platform::Steps::Frame) {}

  // Designer-set.
  Platform::Ref<Waypoint> m_startingWaypoint;
  E_SpawnPointType spawnPointType = E_SpawnPointType::BasicCar;

  Waypoint* StartingWaypoint() const { return m_startingWaypoint.get(); }
  bool IsAvailable() const { return m_isAvailable; }
  void SetIsAvailable(bool v) { m_isAvailable = v; }
  bool HasCarSpawned() const { return m_carAlreadySpawn; }
  void SetHasCarSpawned(bool v) { m_carAlreadySpawn = v; }
  // As a new point: available, no car.
  void ResetAvailability() {
    m_isAvailable = true;
    m_carAlreadySpawn = false;
  }

  bool IsVisible() const;
  bool IsVisibleFrom(const Platform::Camera& camera) const;
  bool HaveCarInside();
  float occupancyRadius() const { return spawnPointType == E_SpawnPointType::PoliceCar ? 4.0f : 10.0f; }

  void OnCreate() override;
  void OnFrame() override;

 private:
  bool m_isAvailable = true;
  bool m_carAlreadySpawn = false;
  // The marker mesh in world space, kept until the point moves: the points are exactly what
  // transforming the local ones gives, and the sphere around them settles most planes alone.
  void RefreshWorldMesh() const;

  std::array<Platform::Collider*, 1> m_colliders{};
  std::vector<Platform::Vector3> m_vertices;
  Platform::Vector3 m_localCenter;
  mutable std::vector<Platform::Vector3> m_worldVertices;
  mutable Platform::Vector3 m_worldCenter;
  mutable float m_worldRadius = 0.0f;
  mutable uint32_t m_worldStamp = 0;
  mutable bool m_worldValid = false;
};

}  // namespace Nubra
