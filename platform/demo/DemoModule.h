#pragma once
// The runtime's own demo: a scene of spinning, bobbing objects built from a template, so
// that a bare engine run shows (and reports) something.
namespace Platform {
class Host;
void RegisterDemoModule(Host& host);
}  // namespace Platform
