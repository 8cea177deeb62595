#pragma once
// The readable name of a screen element's class ("MainPanel"), for the manager's messages.
#include <string>
#include <typeinfo>

namespace Nubra {

std::string TypeName(const std::type_info& type);

}  // namespace Nubra
