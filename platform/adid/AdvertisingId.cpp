/*
 * Answers advertising identifier requests from settings held in the process. Configure replaces
 * the settings, and Request counts the call, then either refuses or posts the answer to the Java
 * bridge with the configured delay. One mutex guards both the settings and the counter.
 */
#include "platform/adid/AdvertisingId.h"

#include <mutex>
#include <stdexcept>

#include "platform/bridge/JavaBridge.h"

namespace Platform {

namespace {
struct State {
  std::mutex mutex;
  AdvertisingIdSettings settings;
  int requests = 0;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

// "limited:3" gives tracking off and a delay of 3, while a text without a colon keeps the default
// delay of 1. The identifier is not part of the text and keeps its default.
AdvertisingIdSettings AdvertisingIdSettings::Parse(const std::string& text) {
  AdvertisingIdSettings s;
  std::string mode = text.substr(0, text.find(':'));
  if (mode == "tracking") {
    s.trackingEnabled = true;
  } else if (mode == "limited") {
    s.trackingEnabled = false;
  } else if (mode == "refuse") {
    s.mode = Mode::Refuse;
  } else {
    throw std::invalid_argument("expected tracking, limited or refuse (optionally :FRAMES), got '" + text + "'");
  }
  if (auto colon = text.find(':'); colon != std::string::npos) {
    size_t used = 0;
    int n = -1;
    try {
      n = std::stoi(text.substr(colon + 1), &used);
    } catch (const std::exception&) {
    }
    // n stays -1 when stoi throws, so non-numbers fail the same test as numbers below 1. Trailing
    // characters fail on the length: "2x" uses 1 character of 2.
    if (n < 1 || used != text.size() - colon - 1)
      throw std::invalid_argument("expected a delay of at least 1 frame after ':', got '" + text + "'");
    s.delayFrames = n;
  }
  return s;
}

bool AdvertisingId::Request(Answer answer) {
  AdvertisingIdSettings settings;
  {
    std::lock_guard lock(S().mutex);
    ++S().requests;
    // The copy lets the lock go before posting, and a later Configure does not alter an answer
    // already under way. Refused requests have been counted by now too.
    settings = S().settings;
  }
  if (settings.mode == AdvertisingIdSettings::Mode::Refuse) return false;
  JavaBridge::Post(
      [answer = std::move(answer), settings] {
        if (answer) answer(settings.id, settings.trackingEnabled, "");
      },
      settings.delayFrames);
  return true;
}

void AdvertisingId::Configure(AdvertisingIdSettings settings) {
  std::lock_guard lock(S().mutex);
  S().settings = std::move(settings);
}

AdvertisingIdSettings AdvertisingId::settings() {
  std::lock_guard lock(S().mutex);
  return S().settings;
}

int AdvertisingId::requestCount() {
  std::lock_guard lock(S().mutex);
  return S().requests;
}

void AdvertisingId::ResetCount() {
  std::lock_guard lock(S().mutex);
  S().requests = 0;
}

}  // namespace Platform
