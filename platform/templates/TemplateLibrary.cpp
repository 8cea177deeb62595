/*
 * Loads object trees from JSON, checks them and builds live scene objects from them. Building
 * takes two passes: the first creates objects and components and queues each component's fields,
 * the second sets those fields, so a reference may point at an object that comes later in the
 * tree. Checking runs this same builder in a scratch world and throws on a mistake, while
 * instantiating runs it in the current world, logs the mistake and returns null. The new root is
 * activated last, after its fields, parent and pose are in place.
 */
#include "platform/templates/TemplateLibrary.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/io/AtomicFile.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/World.h"
#include "platform/templates/TypeRegistry.h"

namespace Platform {

using nlohmann::json;

namespace {

// BuildNode rejects a key that is not listed here, so a misspelled one fails instead of being
// ignored. A new node key has to be added here as well as to the code that reads it.
const char* const kNodeKeys[] = {"id",    "name",       "tag",      "layer",    "active", "position", "rotation",
                                 "scale", "components", "children", "template", "static", "comment"};

// Objects of one template instance by path, for {"ref": ...} fields.
class ScopeResolver final : public RefResolver {
 public:
  ScopeResolver(const TemplateLibrary& library) : m_library(library) {}
  std::map<std::string, SceneObject*> objects;
  SceneObject* ResolveObject(const std::string& path) override {
    // The root is stored under the empty path, so "." and "" both reach it.
    std::string p = path == "." ? "" : path;
    auto it = objects.find(p);
    if (it != objects.end()) return it->second;
    // A path into a nested template instance: from the instance's root (the longest known
    // prefix) down its children by name.
    for (size_t cut = p.rfind('/'); cut != std::string::npos && cut > 0; cut = p.rfind('/', cut - 1)) {
      // For "Keys/Slot 0" the whole path is not in the map, because a nested instance keeps its
      // inner objects in its own scope. The cut at 4 finds "Keys", and the walk then looks for a
      // child called "Slot 0". The first known prefix decides: if the walk from it fails, no
      // shorter prefix is tried.
      auto root = objects.find(p.substr(0, cut));
      if (root == objects.end()) continue;
      Transform* t = &root->second->transform();
      size_t start = cut + 1;
      while (t && start <= p.size()) {
        size_t end = p.find('/', start);
        std::string name = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        Transform* found = nullptr;
        // Among siblings with the same name the first one wins.
        for (size_t i = 0; i < t->childCount() && !found; ++i)
          if (t->GetChild(i)->sceneObject().name() == name) found = t->GetChild(i);
        t = found;
        if (end == std::string::npos) break;
        start = end + 1;
      }
      return t ? &t->sceneObject() : nullptr;
    }
    return nullptr;
  }
  Component* ResolveComponent(const std::string& path, bool (*accepts)(const Component*)) override {
    SceneObject* o = ResolveObject(path);
    if (!o) return nullptr;
    for (auto& c : o->components())
      if (accepts(c.get())) return c.get();
    return nullptr;
  }
  bool TemplateExists(const std::string& id) override { return m_library.Has(id); }

 private:
  const TemplateLibrary& m_library;
};

// A component whose fields wait for ApplyFields. `fields` points into the JSON tree, which must
// therefore outlive that call. The scope is shared because the builder that made it may be gone by
// then, as happens with nested templates.
struct PendingFields {
  Component* component;
  const json* fields;
  std::shared_ptr<ScopeResolver> scope;
  std::string where;
};

std::string Where(const std::string& origin, const std::string& path) {
  return "template '" + origin + "', object '" + (path.empty() ? "<root>" : path) + "'";
}

}  // namespace

// Builds one tree in the given world; callers run BuildScope first and ApplyFields second. A
// nested template gets a builder one level deeper, whose pending fields move to the outer one, so
// a single ApplyFields call at the top sets them all.
class TemplateBuilder {
 public:
  TemplateBuilder(TemplateLibrary& library, TypeRegistry& types, World& world, int depth = 0)
      : m_library(library), m_types(types), m_world(world), m_depth(depth) {}

  // Builds a whole template instance (its own reference scope); fields are applied later.
  SceneObject* BuildScope(const json& tree, const std::string& origin, Transform* parent, const json* overrides) {
    // A fresh scope per instance keeps reference paths relative to that template's own root,
    // wherever it is placed.
    auto scope = std::make_shared<ScopeResolver>(m_library);
    return BuildNode(tree, origin, parent, "", *scope, scope, overrides);
  }

  void ApplyFields() {
    for (auto& p : m_pending) {
      const ComponentType* type = nullptr;
      const std::string& typeName = (*p.fields)["type"].get_ref<const std::string&>();
      // The result needs no null test: BuildNode queues an entry only after finding its type in
      // the same registry.
      type = m_types.Find(typeName);
      // nlohmann::json keeps object keys sorted, so fields are set in key order and not in the
      // order of the file. A setter must not count on another field having been written before it.
      for (auto& [key, value] : p.fields->items()) {
        // These keys are not fields: "type" picked the component, "enabled" was applied when it
        // was created, and "comment" is free text.
        if (key == "type" || key == "enabled" || key == "comment") continue;
        auto f = type->fields.find(key);
        if (f == type->fields.end())
          throw TemplateError(p.where + ", component '" + typeName + "': unknown field '" + key + "'");
        try {
          f->second(*p.component, value, *p.scope);
        } catch (const FieldError& e) {
          throw TemplateError(p.where + ", component '" + typeName + "', field '" + key + "': " + e.what());
        } catch (const json::exception& e) {
          // Setters may read the JSON themselves and raise its own exceptions. Turned into
          // TemplateError they carry the location, and Build, which catches only that type, can
          // handle them.
          throw TemplateError(p.where + ", component '" + typeName + "', field '" + key + "': " + e.what());
        }
      }
      // Components queued later still have their fields unset at this point, so a hook can rely on
      // its own component's fields but not on theirs.
      for (auto& hook : type->afterFields) {
        try {
          hook(*p.component);
        } catch (const FieldError& e) {
          throw TemplateError(p.where + ", component '" + typeName + "': " + e.what());
        }
      }
    }
    m_pending.clear();
  }

 private:
  SceneObject* BuildNode(const json& node, const std::string& origin, Transform* parent, const std::string& path,
                         ScopeResolver& scope, const std::shared_ptr<ScopeResolver>& scopePtr, const json* overrides) {
    std::string where = Where(origin, path);
    if (!node.is_object()) throw TemplateError(where + ": expected an object");
    for (auto& [key, _] : node.items())
      if (std::find(std::begin(kNodeKeys), std::end(kNodeKeys), key) == std::end(kNodeKeys))
        throw TemplateError(where + ": unknown key '" + key + "'");

    if (node.contains("template")) {
      // An instance of another template, in a scope of its own.
      if (!node["template"].is_string()) throw TemplateError(where + ", field 'template': expected a template id");
      std::string id = node["template"].get<std::string>();
      const json* tree = m_library.Tree(id);
      if (!tree) throw TemplateError(where + ", field 'template': no template has the id '" + id + "'");
      // The outermost builder has depth 0, and depths 0 to 16 may each open another, so 17 nested
      // levels pass and the 18th throws. Without the limit a template that includes itself would
      // recurse without end.
      if (m_depth > 16) throw TemplateError(where + ": templates nest too deeply (a template includes itself?)");
      TemplateBuilder nested(m_library, m_types, m_world, m_depth + 1);
      // This node goes along as the overrides, to be applied to the instance's root after the
      // template's own settings.
      SceneObject* o = nested.BuildScope(*tree, id, parent, &node);
      for (auto& p : nested.m_pending) m_pending.push_back(std::move(p));
      // Only the instance's root enters the outer scope; ScopeResolver reaches the objects below
      // it by walking child names.
      scope.objects.emplace(path, o);
      return o;
    }

    SceneObject* o = m_world.CreateObject("Object", parent);
    if (!parent) o->SetActive(false);  // no lifecycle until every field is set
    if (!m_firstRoot) m_firstRoot = o;
    // emplace keeps the first object when two siblings share a path, so a reference to that path
    // reaches the earlier one.
    scope.objects.emplace(path, o);
    ApplyObjectSettings(node, *o, where);
    // Applied second so that its keys win: a template named "Key" with the override "Slot 0" ends
    // up as "Slot 0". Keys missing from the override keep the template's values.
    if (overrides) ApplyObjectSettings(*overrides, *o, where);

    if (node.contains("components")) {
      const json& list = node["components"];
      if (!list.is_array()) throw TemplateError(where + ", field 'components': expected an array");
      for (const json& c : list) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          throw TemplateError(where + ", field 'components': each entry needs a \"type\" name");
        const std::string& typeName = c["type"].get_ref<const std::string&>();
        const ComponentType* type = m_types.Find(typeName);
        // Find hides bases that data may not name, so FindBase is asked as well, to tell a base
        // type from an unknown name in the message.
        if (!type && m_types.FindBase(typeName))
          throw TemplateError(where + ": '" + typeName + "' is a base type; name one of the types derived from it");
        if (!type) throw TemplateError(where + ": unknown component type '" + typeName + "'");
        Component* component = o->AddComponent(type->create());
        if (c.contains("enabled")) {
          if (!c["enabled"].is_boolean())
            throw TemplateError(where + ", component '" + typeName + "', field 'enabled': expected true or false");
          component->SetEnabled(c["enabled"].get<bool>());
        }
        m_pending.push_back({component, &c, scopePtr, where});
      }
    }
    if (node.contains("children")) {
      const json& list = node["children"];
      if (!list.is_array()) throw TemplateError(where + ", field 'children': expected an array");
      for (const json& child : list) {
        // The path uses the name written on the child node, or "Object" without one: "Wheel" under
        // "Body" becomes "Body/Wheel". A malformed child also gets "Object" here, and the
        // BuildNode call below reports the actual mistake.
        std::string name = child.is_object() && child.contains("name") && child["name"].is_string()
                               ? child["name"].get<std::string>()
                               : "Object";
        BuildNode(child, origin, &o->transform(), path.empty() ? name : path + "/" + name, scope, scopePtr, nullptr);
      }
    }
    return o;
  }

  static void ApplyObjectSettings(const json& node, SceneObject& o, const std::string& where) {
    // Decodes `key` into `value` and tells whether the key was present; the variable's type picks
    // the codec. Absent keys leave the object as it was, which lets overrides run over settings
    // already made.
    auto field = [&](const char* key, auto& value) {
      if (!node.contains(key)) return false;
      try {
        // Decode requires a resolver, but the string, vector, rotation and bool codecs used here
        // do not consult it.
        struct NoRefs final : RefResolver {
          SceneObject* ResolveObject(const std::string&) override { return nullptr; }
          Component* ResolveComponent(const std::string&, bool (*)(const Component*)) override { return nullptr; }
          bool TemplateExists(const std::string&) override { return false; }
        } none;
        FieldCodec<std::decay_t<decltype(value)>>::Decode(node[key], value, none);
      } catch (const FieldError& e) {
        throw TemplateError(where + ", field '" + key + "': " + e.what());
      }
      return true;
    };
    std::string text;
    if (field("name", text)) o.SetName(text);
    if (field("tag", text)) o.SetTag(text);
    if (node.contains("layer")) {
      const json& l = node["layer"];
      // Stays -1 for a value that is neither string nor integer, so a wrong type, an unknown name
      // and a number out of range all meet the same check.
      int layer = -1;
      if (l.is_string()) layer = Layers::NameToLayer(l.get<std::string>());
      if (l.is_number_integer()) layer = l.get<int>();
      if (layer < 0 || layer >= Layers::Count)
        throw TemplateError(where + ", field 'layer': expected a defined layer name or 0..31, got " + l.dump());
      o.SetLayer(layer);
    }
    Vector3 v;
    Quaternion q;
    if (field("position", v)) o.transform().SetLocalPosition(v);
    if (field("rotation", q)) o.transform().SetLocalRotation(q);
    if (field("scale", v)) o.transform().SetLocalScale(v);
    bool active = true;
    // An object without a parent is a root that must stay inactive while it is built. Its flag is
    // still type-checked here, but Build applies it at the end.
    if (field("active", active) && o.transform().parent()) o.SetActive(active);
    bool isStatic = false;
    field("static", isStatic);
  }

  TemplateLibrary& m_library;
  TypeRegistry& m_types;
  World& m_world;
  int m_depth;
  std::vector<PendingFields> m_pending;

 public:
  // The first object built, so a build that fails halfway can be taken down whole.
  SceneObject* m_firstRoot = nullptr;
};

namespace {
bool RootActive(const json& tree, const json* overrides) {
  if (overrides && overrides->contains("active") && (*overrides)["active"].is_boolean())
    return (*overrides)["active"].get<bool>();
  if (tree.contains("active") && tree["active"].is_boolean()) return tree["active"].get<bool>();
  return true;
}
}  // namespace

// Gives null for an unknown name and for a base without a create function. The registry owns the
// instance, and registering the name again destroys it.
const Component* TypeRegistry::Prototype(const std::string& name) {
  auto it = m_types.find(name);
  if (it == m_types.end()) return nullptr;
  if (!it->second.create) return nullptr;
  if (!it->second.prototype) it->second.prototype = it->second.create();
  return it->second.prototype.get();
}

void TemplateLibrary::LoadFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  // A missing folder is not an error: nothing is loaded.
  if (!std::filesystem::is_directory(folder, ec)) return;
  std::vector<std::filesystem::path> files;
  for (auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  // Directory order is unspecified; sorting makes the load order, and so which of two clashing
  // files is reported, the same on each run.
  std::sort(files.begin(), files.end());
  for (auto& file : files) {
    auto text = ReadWholeFile(file);
    if (!text) throw TemplateError("template file '" + file.string() + "' cannot be read");
    // With exceptions turned off, bad JSON comes back as a discarded value, which is then reported
    // with the file's name.
    json tree = json::parse(*text, nullptr, false);
    if (tree.is_discarded()) throw TemplateError("template file '" + file.string() + "' is not valid JSON");
    // "demo/spinner.json" below the folder becomes "demo/spinner", with forward slashes on Windows
    // too.
    std::string id = std::filesystem::relative(file, folder).replace_extension().generic_string();
    if (tree.is_object() && tree.contains("id") && tree["id"].is_string()) id = tree["id"].get<std::string>();
    if (m_templates.contains(id))
      throw TemplateError("template file '" + file.string() + "': the id '" + id + "' is used twice");
    Add(id, std::move(tree), file.string());
  }
  // Runs after the last file is added, so a template may include one from a file that sorts later.
  Validate();
}

// An existing entry with this id is replaced and marked unchecked, which ends the life of a
// pointer Tree returned for the old one.
void TemplateLibrary::Add(const std::string& id, json tree, const std::string& origin) {
  m_templates[id] = {std::make_shared<const json>(std::move(tree)), origin, false};
}

void TemplateLibrary::Validate() {
  // A template whose check throws stays unchecked, so the next call tries it again.
  for (auto& [id, entry] : m_templates)
    if (!entry.checked) Check(id, entry);
}

void TemplateLibrary::Check(const std::string& id, Entry& entry) {
  // Build the template once in a scratch world: every rule is checked by the same code
  // that builds it for real, and no lifecycle callback runs.
  World* previous = World::CurrentOrNull();
  {
    World scratch;
    TemplateBuilder builder(*this, m_types, scratch);
    try {
      builder.BuildScope(*entry.tree, entry.origin, nullptr, nullptr);
      builder.ApplyFields();
    } catch (const TemplateError&) {
      // The caller's world has to be current again on failure as well as on success.
      if (previous) previous->MakeCurrent();
      throw;
    }
  }
  if (previous) previous->MakeCurrent();
  entry.checked = true;
  (void)id;
}

// The pointer stays valid until Add replaces the entry; an unknown id gives null.
const json* TemplateLibrary::Tree(const std::string& id) const {
  auto it = m_templates.find(id);
  return it == m_templates.end() ? nullptr : it->second.tree.get();
}

SceneObject* TemplateLibrary::Build(const json& tree, const std::string& origin, Transform* parent,
                                    const std::optional<Pose>& pose) {
  World& world = World::Current();
  TemplateBuilder builder(*this, m_types, world);
  SceneObject* root = nullptr;
  try {
    // Built without a parent even if one was given, because BuildNode keeps only parentless roots
    // inactive. Under an active parent, components could start before their fields are set.
    root = builder.BuildScope(tree, origin, nullptr, nullptr);
    builder.ApplyFields();
  } catch (const TemplateError& e) {
    Console::Error(e.what());
    if (builder.m_firstRoot) world.Destroy(builder.m_firstRoot);
    return nullptr;
  }
  // Attached before the pose is set, since a local pose is relative to the parent and a world pose
  // must hold under it. Without a pose the template's own position and rotation stay.
  if (parent) root->transform().SetParent(parent, false);
  if (pose && pose->worldSpace)
    root->transform().SetPositionAndRotation(pose->position, pose->rotation);
  else if (pose)
    root->transform().SetLocalPositionAndRotation(pose->position, pose->rotation);
  // Comes last, so that components wake with fields, parent and pose already in place.
  root->SetActive(RootActive(tree, nullptr));
  return root;
}

// The tree is not checked beforehand, so a mistake in it shows up here as a logged error and a
// null result. It has to live only for the duration of the call.
SceneObject* TemplateLibrary::InstantiateTree(const json& tree, const std::string& origin, Transform* parent) {
  return Build(tree, origin, parent, std::nullopt);
}

SceneObject* TemplateLibrary::Instantiate(const std::string& id, Transform* parent) {
  const json* tree = Tree(id);
  if (!tree) {
    Console::Error("No template has the id '" + id + "'");
    return nullptr;
  }
  // at() cannot throw here, because Tree has just found the id.
  return Build(*tree, m_templates.at(id).origin, parent, std::nullopt);
}

SceneObject* TemplateLibrary::Instantiate(const std::string& id, Transform* parent, Vector3 position,
                                          Quaternion rotation, bool worldSpace) {
  const json* tree = Tree(id);
  if (!tree) {
    Console::Error("No template has the id '" + id + "'");
    return nullptr;
  }
  // The given pose replaces the template's root position and rotation, while its scale is kept.
  return Build(*tree, m_templates.at(id).origin, parent, Pose{position, rotation, worldSpace});
}

}  // namespace Platform
