#pragma once
// Stand-in for "android.os.Bundle" on the Java bridge: what the put calls stored in each
// bundle, so the stand-ins that receive a bundle can read it back with its value types.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>

namespace Platform::StandIns {

struct AndroidBundle {
  static constexpr const char* kClassName = "android.os.Bundle";
  // Answers the bundle's constructor and put calls from now on (again after JavaBridge::Reset()).
  static void Install();
  // The entries of bundle `objectId` as a JSON object (empty when unknown).
  static nlohmann::json Contents(int64_t objectId);
  // Drops what bundle `objectId` held (its receiver has read it).
  static void Release(int64_t objectId);
};

}  // namespace Platform::StandIns
