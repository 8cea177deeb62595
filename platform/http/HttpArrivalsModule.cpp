/*
 * Ties HttpArrivals to the host's life: boot picks replay or record, each frame start delivers,
 * and writing or shutdown stores the answers.
 */
#include "platform/http/HttpArrivalsModule.h"

#include <nlohmann/json.hpp>

#include "platform/host/Host.h"
#include "platform/http/HttpArrivals.h"

namespace Platform {

namespace {
constexpr const char* kSection = "http";
}

void RegisterHttpArrivalsModule(Host& host) {
  host.onBoot.Subscribe([&host] {
    if (const Recording* replay = host.replaying()) {
      const nlohmann::json* answers = replay->Section(kSection);
      // A recording without this section still switches to Replay, so no transfer reaches the
      // network.
      HttpArrivals::Replay(answers ? *answers : nlohmann::json::array());
    } else if (host.recording()) {
      HttpArrivals::Record();
    }
  });
  host.onFrameStart.Subscribe([](int64_t frame) { HttpArrivals::Deliver(frame); });
  auto keep = [&host] {
    Recording* recording = host.recording();
    if (recording && HttpArrivals::mode() == HttpArrivals::Mode::Record)
      recording->SetSection(kSection, HttpArrivals::recorded());
  };
  host.onRecordingWrite.Subscribe(keep);
  // At the end (after the modules registered before this one): transfers still waiting are dropped.
  host.onShutdown.Subscribe([keep] {
    // Must come before Direct, which empties the recorded answers.
    keep();
    HttpArrivals::Direct();
  });
}

}  // namespace Platform
