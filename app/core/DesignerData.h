#pragma once
// Reads the designer's configuration and catalogue files. Every field not given keeps the
// new-record default; a field of the wrong type, an unknown field name or an inconsistent
// entry stops the start with a message naming the file, the field and what was expected.
#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>

#include "app/core/GameAssets.h"
#include "app/core/GameConfig.h"

namespace Nubra {

struct DesignerDataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Answers whether a template id exists (for the catalogue's references).
using TemplateExists = std::function<bool(const std::string& id)>;

GameConfigData ParseGameConfig(const nlohmann::json& doc, const std::string& file);
GameAssets ParseGameAssets(const nlohmann::json& doc, const std::string& file, const TemplateExists& exists);
// Checks that name each other across the two files (the first-chest item).
void CheckConfigAgainstCatalogue(const GameConfigData& config, const GameAssets& assets, const std::string& file);

// Reads and parses a file; a missing file gives the defaults.
GameConfigData LoadGameConfig(const std::filesystem::path& file);
GameAssets LoadGameAssets(const std::filesystem::path& file, const TemplateExists& exists);

}  // namespace Nubra
