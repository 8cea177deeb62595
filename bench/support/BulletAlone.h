#pragma once
// A Bullet world of its own with the library's default parts, for the benchmarks that set
// our physics against Bullet used directly.
#include <btBulletDynamicsCommon.h>

namespace Bench {

struct BulletAlone {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

}  // namespace Bench
