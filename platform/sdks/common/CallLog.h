#pragma once
// The record of every call the game makes into an outside party's stand-in. Each call is
// kept (tests read them back) and written to the events file as "sdk_call" with its
// party, operation and arguments; identifiers (advertising, push and uninstall tokens,
// installation auth tokens, attribution and app-instance ids, user ids, SDK keys) are
// masked there.
#include <map>
#include <string>
#include <vector>

namespace Platform::StandIns {

// The identifier sent in place of the advertising identifier when it may not be used.
inline constexpr const char* kZeroAdvertisingId = "00000000-0000-0000-0000-000000000000";

struct SdkCall {
  std::string party;
  std::string operation;
  std::map<std::string, std::string> args;
  double realTime = 0;
  std::string Arg(const std::string& key) const {
    auto it = args.find(key);
    return it == args.end() ? std::string() : it->second;
  }
};

struct CallLog {
  static void Record(const std::string& party, const std::string& operation,
                     std::map<std::string, std::string> args = {});
  static std::vector<SdkCall> Calls(const std::string& party = {});
  static std::vector<SdkCall> CallsTo(const std::string& party, const std::string& operation);
  static size_t Count(const std::string& party, const std::string& operation);
  static void Clear();
  // Keeps the zero identifier and empty text; anything else reads "****" + its last 4.
  static std::string Mask(const std::string& value);
  static bool IsMaskedArgument(const std::string& key);
};

// The advertising identifier the device hands to outside SDKs: the zero identifier
// unless the app's consent flow released the real one.
struct StandInDevice {
  static std::string advertisingId();
  static void SetAdvertisingId(std::string id);
  static void Reset();
};

}  // namespace Platform::StandIns
