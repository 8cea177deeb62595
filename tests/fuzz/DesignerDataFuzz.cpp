// Designer data as the boot reads it: the configuration, the catalogue and an object
// template, against the real component types and the shipped templates. Unusable data
// must stop with the loaders' own errors, never with anything else.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "app/core/DesignerData.h"
#include "platform/host/Host.h"
#include "platform/templates/TemplateLibrary.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tools/modules/AllModules.h"

namespace {
Platform::Host& TheHost() {
  static Platform::Host* host = [] {
    auto* h = new Platform::Host;  // lives for the process: components keep their types
    Nubra::RegisterAllModules(*h);
    h->LoadLayersAndTemplates(std::string(NUBRA_SOURCE_DIR) + "/data");
    return h;
  }();
  return *host;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheHost();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using nlohmann::json;
  json doc = json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded()) return 0;
  Platform::Host& host = TheHost();

  std::optional<Nubra::GameConfigData> config;
  std::optional<Nubra::GameAssets> assets;
  try {
    config = Nubra::ParseGameConfig(doc, "fuzz/config.json");
  } catch (const Nubra::DesignerDataError&) {
  }
  try {
    assets = Nubra::ParseGameAssets(doc, "fuzz/catalogue.json",
                                    [&](const std::string& id) { return host.templates().Has(id); });
  } catch (const Nubra::DesignerDataError&) {
  }
  if (config && assets) {
    try {
      Nubra::CheckConfigAgainstCatalogue(*config, *assets, "fuzz/config.json");
    } catch (const Nubra::DesignerDataError&) {
    }
  }

  host.templates().Add("fuzz/input", doc, "fuzz");
  try {
    host.templates().Validate();
  } catch (const Platform::TemplateError&) {
  }
  return 0;
}
