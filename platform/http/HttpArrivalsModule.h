#pragma once
namespace Platform {
class Host;
// Recorded runs keep their HTTP answers and the frames they arrived at; replays take them
// from the recording (see HttpArrivals).
void RegisterHttpArrivalsModule(Host& host);
}  // namespace Platform
