#pragma once
// Designer-made object trees stored as JSON. Every template is checked when it is loaded
// (component types, field names, value types, references), so a bad file stops the
// start with a message naming the file, the object path and the field.
//
// A template file holds one object tree:
//   { "id": "demo/spinner", "name": "Spinner", "tag": "Player", "layer": "Default",
//     "active": true, "position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1],
//     "components": [ { "type": "Spinner", "enabled": true, "m_speed": 90,
//                       "m_target": {"ref": "Arm/Tip"} } ],
//     "children": [ { "name": "Arm", ... }, { "template": "other/id", "position": [1,0,0] } ] }
// "id" defaults to the path below the templates folder without ".json". A child may be an
// instance of another template; its own name and transform override the template's.
// A reference may reach into a nested instance by path ("Keys/Slot 0": the child "Slot 0"
// of the instance named "Keys").
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/templates/TemplateRef.h"

namespace Platform {

class SceneObject;
class Transform;
class TypeRegistry;

struct TemplateError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class TemplateLibrary {
 public:
  explicit TemplateLibrary(TypeRegistry& types) : m_types(types) {}

  // Loads every *.json below `folder` and checks them all; throws TemplateError.
  void LoadFolder(const std::filesystem::path& folder);
  // Adds one template from JSON (tests, code-made templates); checked on Validate().
  void Add(const std::string& id, nlohmann::json tree, const std::string& origin = "code");
  // Checks every template not yet checked; throws TemplateError.
  void Validate();

  bool Has(const std::string& id) const { return m_templates.contains(id); }
  const nlohmann::json* Tree(const std::string& id) const;

  // Builds fresh objects from the template under `parent` (nullptr: scene root), placed at
  // a local position and rotation. Returns nullptr (logged) for an unknown id.
  SceneObject* Instantiate(const std::string& id, Transform* parent = nullptr);
  SceneObject* Instantiate(const std::string& id, Transform* parent, Vector3 position, Quaternion rotation,
                           bool worldSpace = true);
  SceneObject* Instantiate(const TemplateRef& ref, Transform* parent = nullptr) { return Instantiate(ref.id, parent); }

  // Builds objects straight from a tree (scene files use this for inline objects).
  SceneObject* InstantiateTree(const nlohmann::json& tree, const std::string& origin, Transform* parent);

 private:
  struct Entry {
    std::shared_ptr<const nlohmann::json> tree;  // held by pointer so this header needs no full JSON
    std::string origin;
    bool checked = false;
  };
  struct Pose {
    Vector3 position;
    Quaternion rotation;
    bool worldSpace;
  };
  void Check(const std::string& id, Entry& entry);
  SceneObject* Build(const nlohmann::json& tree, const std::string& origin, Transform* parent,
                     const std::optional<Pose>& pose);

  TypeRegistry& m_types;
  std::map<std::string, Entry> m_templates;
};

}  // namespace Platform
