#pragma once
// A reference to a template by id, light enough for any header: components and data
// records hold one, and the code that holds it instantiates it.
#include <string>

namespace Platform {

struct TemplateRef {
  std::string id;
  bool empty() const { return id.empty(); }
  bool operator==(const TemplateRef&) const = default;
};

}  // namespace Platform
