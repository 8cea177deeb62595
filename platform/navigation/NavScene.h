#pragma once
// The Detour mesh, query and crowd of one world, held by a hidden object that survives
// scene loads and dies with the world; the world knows it as its one NavScene.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/navigation/NavMesh.h"
#include "platform/runtime/Component.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;
struct dtCrowdAgent;

namespace Platform {

class NavMeshAgent;

class NavScene : public Component {
 public:
  NavScene();
  ~NavScene() override;
  static NavScene& For(World& world);
  static NavScene* Find(const World& world);

  bool AddTile(const NavTileData& tile, int cx, int cz);
  bool RemoveTile(int cx, int cz);
  bool HasTile(int cx, int cz) const;
  int tileCount() const { return int(m_tiles.size()); }
  bool Sample(Vector3 p, NavMeshHit& hit, float maxDistance, int areaMask);

  // Agents.
  void AddAgent(NavMeshAgent& a);
  void RemoveAgent(NavMeshAgent& a);
  void UpdateParams(NavMeshAgent& a);
  bool RequestMove(NavMeshAgent& a, Vector3 target);
  void ResetMove(NavMeshAgent& a);
  bool AgentOnMesh(const NavMeshAgent& a) const;
  const dtCrowdAgent* Agent(const NavMeshAgent& a) const;

  void OnLateFrame() override;
  void Step(float dt);
  // The agents that searched for a velocity clear of their neighbours in the crowd's last
  // step (which is not taken every frame: see Step); only those with one in the way do.
  int avoidingAgents() const { return m_avoiding; }

 private:
  int FilterFor(int areaMask);
  void ApplyCosts();
  void StepCrowd(float dt);
  bool NeighbourInTheWay(const dtCrowdAgent& a) const;

  World* m_owner = nullptr;
  dtNavMesh* m_mesh = nullptr;
  dtNavMeshQuery* m_query = nullptr;
  dtCrowd* m_crowd = nullptr;
  std::unique_ptr<dtQueryFilter> m_sampleFilter;
  std::map<std::pair<int, int>, uint64_t> m_tiles;
  std::vector<NavMeshAgent*> m_agents;
  std::vector<int> m_filterMasks;  // area mask of each crowd filter slot
  unsigned m_steps = 0;            // of the crowd
  float m_sinceCrowdStep = 0;
  int m_avoiding = 0;
};

}  // namespace Platform
