#pragma once
// Stand-in for the platform's advertising identifier. A request is answered with an
// identifier and the device's ad-tracking flag on the main thread at a later frame
// boundary, or refused at once; it is never left without an outcome.
#include <functional>
#include <string>

namespace Platform {

struct AdvertisingIdSettings {
  enum class Mode { Answer, Refuse };
  Mode mode = Mode::Answer;
  std::string id = "5d3f0a9e-6c1b-4e2a-9f47-0b8c2d1e7a63";
  bool trackingEnabled = true;
  int delayFrames = 1;  // frame boundaries until the answer
  // "tracking", "limited" or "refuse", optionally followed by ":N" frames of delay.
  static AdvertisingIdSettings Parse(const std::string& text);
};

class AdvertisingId {
 public:
  using Answer = std::function<void(const std::string& id, bool trackingEnabled, const std::string& error)>;
  // False when the platform refuses (the callback is then never called).
  static bool Request(Answer answer);
  static void Configure(AdvertisingIdSettings settings);
  static AdvertisingIdSettings settings();
  static int requestCount();
  static void ResetCount();
};

}  // namespace Platform
