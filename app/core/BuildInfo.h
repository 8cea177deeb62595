#pragma once
// The running build's version (the store build version), which review builds compare with
// the remote "REVIEW_MODE" value. --build-version overrides it for desktop runs.
#include <string>

namespace Nubra::BuildInfo {

const std::string& Version();
void SetVersion(std::string version);

}  // namespace Nubra::BuildInfo
