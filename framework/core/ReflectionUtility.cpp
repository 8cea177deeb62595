/*
 * Keeps one process-wide table of named types and creates instances from those names. Lookups
 * first make sure the core's types are registered, then lock the table and let Resolve find the
 * entry. Pointers from Resolve hold only under that lock, so whatever is needed later is copied
 * out first.
 */
#include "framework/core/ReflectionUtility.h"

#include <exception>

#include "framework/core/Log.h"

namespace Vantor {

// Defined with the core's own types: the outputs and loaders the logger needs before any
// module has registered anything.
void RegisterCoreReflectionTypes();

namespace {
constexpr LogType kLog{"Vantor.Reflection", "ReflectionUtility"};
}

struct ReflectionUtility::Storage {
  std::recursive_mutex mutex;
  std::vector<Entry> entries;
  std::once_flag coreOnce;
};

// A function-local static is built on first use, so registrations made during static
// initialisation find it ready.
ReflectionUtility::Storage& ReflectionUtility::storage() {
  static Storage s;
  return s;
}

// Call this before taking the storage mutex. A thread holding the mutex while waiting here would
// block the registering thread, which needs it in Add.
void ReflectionUtility::EnsureCoreTypes() {
  std::call_once(storage().coreOnce, [] { RegisterCoreReflectionTypes(); });
}

std::string ReflectionUtility::ShortName(std::string_view fullName) {
  auto dot = fullName.rfind('.');
  return std::string(dot == std::string_view::npos ? fullName : fullName.substr(dot + 1));
}

void ReflectionUtility::Add(Entry entry) {
  auto& s = storage();
  std::lock_guard lock(s.mutex);
  for (auto& e : s.entries)
    if (e.fullName == entry.fullName) {
      // Replacing in place keeps the type's position in the registration order.
      e = std::move(entry);
      return;
    }
  s.entries.push_back(std::move(entry));
}

void ReflectionUtility::Unregister(std::string_view fullName) {
  auto& s = storage();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.entries, [&](const Entry& e) { return e.fullName == fullName; });
}

// Separate passes let a full name win over a former name held by an earlier entry.
const ReflectionUtility::Entry* ReflectionUtility::Resolve(std::string_view name) {
  auto& s = storage();
  if (name.empty()) return nullptr;
  for (auto& e : s.entries)
    if (e.fullName == name) return &e;
  for (auto& e : s.entries)
    for (auto& former : e.options.formerNames)
      if (former == name) return &e;
  // A short name only counts when no other type shares it.
  const Entry* found = nullptr;
  for (auto& e : s.entries)
    if (ShortName(e.fullName) == name) {
      // With "A.Store" and "B.Store" registered, "Store" gives nothing, while either full name
      // still resolves.
      if (found) return nullptr;
      found = &e;
    }
  return found;
}

std::optional<std::string> ReflectionUtility::GetTypeIncludingFormerNames(std::string_view name) {
  EnsureCoreTypes();
  auto& s = storage();
  std::lock_guard lock(s.mutex);
  if (const Entry* e = Resolve(name)) return e->fullName;
  return std::nullopt;
}

// The returned void pointer must already point at the `base` view, since CreateInstance casts it
// straight to Base. With multiple inheritance that address can differ from the T's own.
std::shared_ptr<void> ReflectionUtility::CreateErased(std::string_view name, std::type_index base) {
  EnsureCoreTypes();
  std::function<std::shared_ptr<void>()> create;
  std::function<std::shared_ptr<void>(const std::shared_ptr<void>&)> cast;
  std::string fullName;
  {
    auto& s = storage();
    std::lock_guard lock(s.mutex);
    const Entry* e = Resolve(name);
    if (!e || !e->create || e->options.isAbstract) return nullptr;
    auto it = e->casts.find(base);
    if (it == e->casts.end()) return nullptr;
    // Copies keep the functions alive if another thread replaces or removes the entry during
    // construction.
    create = e->create;
    cast = it->second;
    fullName = e->fullName;
  }
  // Constructors run outside the lock: they may look up other types.
  try {
    auto made = create();
    return made ? cast(made) : nullptr;
  } catch (const std::exception& ex) {
    Log::Error(VANTOR_SITE(kLog), ex.what());
  } catch (...) {
    Log::Error(VANTOR_SITE(kLog), "Creating '" + fullName + "' failed.");
  }
  return nullptr;
}

// A type without a create function is treated like an abstract one: listed only with
// includeAbstract.
std::vector<std::string> ReflectionUtility::InheritingTypes(std::type_index base, bool includeAbstract) {
  EnsureCoreTypes();
  auto& s = storage();
  std::lock_guard lock(s.mutex);
  std::vector<std::string> out;
  for (auto& e : s.entries)
    if (e.casts.contains(base) && (includeAbstract || (!e.options.isAbstract && e.create))) out.push_back(e.fullName);
  return out;
}

// True for abstract types too, so it does not promise that CreateInstance will succeed.
bool ReflectionUtility::Implements(std::string_view name, std::type_index base) {
  EnsureCoreTypes();
  auto& s = storage();
  std::lock_guard lock(s.mutex);
  const Entry* e = Resolve(name);
  return e && e->casts.contains(base);
}

}  // namespace Vantor
