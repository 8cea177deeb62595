#pragma once
// Where frames come from. Headless runs step a fixed time as fast as the CPU allows; the
// window driver (rendering module) takes real time, input events and presents frames.
#include <chrono>
#include <thread>
#include <vector>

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

// The frame times of a recorded run, one after the other; the run ends with the last.
class RecordedFramesDriver final : public FrameDriver {
 public:
  explicit RecordedFramesDriver(std::vector<float> frames) : m_frames(std::move(frames)) {}
  bool BeginFrame(float& delta) override {
    if (m_next >= m_frames.size()) return false;
    delta = m_frames[m_next++];
    return true;
  }

 private:
  std::vector<float> m_frames;
  size_t m_next = 0;
};

// Real time without a window: frames take wall-clock time, throttled to a frame rate.
class RealTimeDriver final : public FrameDriver {
 public:
  explicit RealTimeDriver(int targetFrameRate) : m_frame(std::chrono::duration<double>(1.0 / targetFrameRate)) {}
  bool BeginFrame(float& delta) override {
    auto now = Clock::now();
    if (m_last.time_since_epoch().count() == 0) m_last = now - std::chrono::duration_cast<Clock::duration>(m_frame);
    delta = std::chrono::duration<float>(now - m_last).count();
    m_last = now;
    return true;
  }
  void EndFrame() override {
    auto next = m_last + std::chrono::duration_cast<Clock::duration>(m_frame);
    std::this_thread::sleep_until(next);
  }

 private:
  using Clock = std::chrono::steady_clock;
  std::chrono::duration<double> m_frame;
  Clock::time_point m_last{};
};

}  // namespace Platform
