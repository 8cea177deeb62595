#pragma once
// A GLES 3 context without a visible window (headless screenshots, tests, benchmarks),
// through SDL's offscreen video driver (EGL on Mesa's software rasteriser).
#include <memory>
#include <string>

namespace Platform {

class OffscreenGL {
 public:
  // Null with `error` set when no GL context can be made on this machine.
  static std::unique_ptr<OffscreenGL> Create(int width, int height, std::string* error = nullptr);
  ~OffscreenGL();
  void MakeCurrent();
  int width() const { return m_width; }
  int height() const { return m_height; }

 private:
  OffscreenGL() = default;
  void* m_window = nullptr;
  void* m_context = nullptr;
  int m_width = 0, m_height = 0;
};

}  // namespace Platform
