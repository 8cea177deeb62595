#pragma once
// The rules of the player's name: plain text (no markup is ever interpreted where it is
// shown), control characters and broken UTF-8 dropped, surrounding spaces trimmed,
// invariant upper case (never the device culture's), cut to a limit counted in characters.
#include <string>

namespace Nubra {

struct PlayerName {
  static constexpr int kDefaultLimit = 16;
  // Upper case by the invariant rules (Latin, Greek, Cyrillic letters; others kept).
  static std::string ToUpperInvariant(const std::string& utf8);
  // Valid UTF-8 only, without control characters; at most `limit` characters (the default
  // limit when `limit` <= 0), never splitting a character.
  static std::string Clean(const std::string& utf8, int limit);
  // What is saved from an entry: cleaned, trimmed, upper case; empty means "keep the old name".
  static std::string FromEntry(const std::string& utf8, int limit);
  static int CharacterCount(const std::string& utf8);
};

}  // namespace Nubra
