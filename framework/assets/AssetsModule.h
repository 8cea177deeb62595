#pragma once
// The remote asset module in the program: the asset service for the framework's host,
// and scenario steps that download and load files so a headless run can follow a
// download through the events file ("download_started", "download_progress",
// "download_finished", then the step's own outcome line).
namespace Platform {
class Host;
}

namespace Vantor::Assets {

void RegisterAssetsModule(Platform::Host& host);

// Runs main-thread hand-offs until no download of the asset module or service runs, or
// `seconds` of real time have passed; true when all are done.
bool WaitForDownloads(double seconds);

}  // namespace Vantor::Assets
