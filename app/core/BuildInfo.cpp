/*
 * Keeps one version string for the whole process, "1.0.0" until SetVersion replaces it.
 */
#include "app/core/BuildInfo.h"

namespace Nubra::BuildInfo {

namespace {
std::string& Stored() {
  static std::string v = "1.0.0";
  return v;
}
}  // namespace

const std::string& Version() { return Stored(); }
void SetVersion(std::string version) { Stored() = std::move(version); }

}  // namespace Nubra::BuildInfo
