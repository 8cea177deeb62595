#pragma once
// Where frames come from. Headless runs step a fixed time as fast as the CPU allows; the
// window driver (rendering module) takes real time, input events and presents frames.
namespace Platform {

class World;

class FrameDriver {
 public:
  virtual ~FrameDriver() = default;
  // Prepares a frame; false ends the run (window closed). `delta` is the frame's time.
  virtual bool BeginFrame(float& delta) = 0;
  // After the world stepped: present, throttle to the target frame rate.
  virtual void EndFrame() {}
  virtual bool hasWindow() const { return false; }
};

class FixedStepDriver final : public FrameDriver {
 public:
  explicit FixedStepDriver(float step) : m_step(step) {}
  bool BeginFrame(float& delta) override {
    delta = m_step;
    return true;
  }

 private:
  float m_step;
};

}  // namespace Platform
