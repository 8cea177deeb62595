#pragma once
// Reads an Apple property list (XML or binary form, told apart by its content) whose root
// is a dictionary into text values. Text forms: strings as they are, booleans "TRUE" /
// "FALSE" (the switch convention of the configuration sources), integers in decimal,
// reals in the shortest invariant form, dates in ISO 8601 UTC, data in base64, arrays
// and dictionaries as JSON text.
#include <map>
#include <optional>
#include <string>

namespace Platform {

struct PropertyListDictionary {
  enum class Status { Ok, Unreadable, NotDictionary };
  Status status = Status::Unreadable;
  std::map<std::string, std::string> values;  // empty unless Ok
  explicit operator bool() const { return status == Status::Ok; }
};

PropertyListDictionary ReadPropertyListDictionary(const std::string& bytes);
const char* StatusName(PropertyListDictionary::Status status);

}  // namespace Platform
