#pragma once
// Names for the generated opponents, read once from the text resource "nicknames" (one
// name per line, data/resources/nicknames.txt).
#include <string>
#include <string_view>
#include <vector>

namespace Nubra {

class NicknameGenerator {
 public:
  static const std::vector<std::string>& NickNames();
  // A name chosen uniformly at random; empty when the resource has none.
  static std::string GetRandomNickname();
  // Splits a resource at line feeds (a text without any is one name); blank lines and a
  // carriage return before the line feed are dropped.
  static std::vector<std::string> Split(std::string_view text);
  // Replaces the list (tests) or forgets it so the next use reads the resource again.
  static void Use(std::vector<std::string> names);
  static void Forget();

 private:
  static inline std::vector<std::string> m_nicknames;
  static inline bool m_initialized = false;
};

}  // namespace Nubra
