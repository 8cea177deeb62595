#pragma once
// A component that plays a video file into a VideoTexture at the clip's own frame rate
// (scaled game time), without audio. The end of the clip raises loopPointReached; a
// looping player then starts over, another one stops.
#include <memory>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/video/VideoTexture.h"

namespace Platform {

class VideoDecoder;

class VideoPlayer : public Component {
 public:
  VideoPlayer();
  ~VideoPlayer() override;

  void SetUrl(std::string url);  // a local path (or file:// URL)
  const std::string& url() const { return m_url; }
  void SetTargetTexture(VideoTexture* texture) { m_target = texture; }
  VideoTexture* targetTexture() const { return m_target; }
  void SetLooping(bool looping) { m_looping = looping; }
  bool isLooping() const { return m_looping; }
  void SetAudioEnabled(bool enabled) { m_audio = enabled; }  // no audio is ever decoded

  // Starts from the first frame; false (see error()) when the file cannot be played.
  bool Play();
  void Stop();
  bool isPlaying() const { return m_playing; }
  const std::string& error() const { return m_error; }
  int framesShown() const { return m_framesShown; }

  Event<VideoPlayer&> loopPointReached;
  Event<VideoPlayer&> errorReceived;

  void OnFrame() override;

 private:
  void ShowNextFrame();

  std::string m_url;
  VideoTexture* m_target = nullptr;
  bool m_looping = false;
  bool m_audio = false;
  bool m_playing = false;
  double m_clock = 0.0;
  double m_frameDuration = 1.0 / 25.0;
  int m_framesShown = 0;
  std::string m_error;
  std::unique_ptr<VideoDecoder> m_decoder;
};

}  // namespace Platform
