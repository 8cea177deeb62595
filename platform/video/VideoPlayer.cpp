/*
 * Advances a video clip by game time. Play opens the file and shows a frame at once; each later
 * update adds the elapsed time to a clock and shows one frame per full frame duration. Running out
 * of frames either rewinds or stops, and listeners are told.
 */
#include "platform/video/VideoPlayer.h"

#include "platform/runtime/Time.h"
#include "platform/video/VideoDecoder.h"

namespace Platform {

VideoPlayer::VideoPlayer() : Component(Steps::Frame), m_decoder(std::make_unique<VideoDecoder>()) {}
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetUrl(std::string url) {
  if (url.rfind("file://", 0) == 0) url = url.substr(7);
  if (url != m_url) Stop();
  m_url = std::move(url);
}

bool VideoPlayer::Play() {
  m_playing = false;
  if (!m_decoder->Open(m_url)) {
    m_error = m_decoder->error();
    errorReceived.Invoke(*this);
    return false;
  }
  m_error.clear();
  m_frameDuration = 1.0 / (m_decoder->frameRate() > 0 ? m_decoder->frameRate() : 25.0);
  m_clock = 0.0;
  m_playing = true;
  ShowNextFrame();  // the first frame is there at once
  return m_playing;
}

void VideoPlayer::Stop() {
  m_playing = false;
  m_decoder->Close();
}

void VideoPlayer::OnFrame() {
  if (!m_playing) return;
  m_clock += Time::deltaTime();
  // At 25 frames per second, an update of 0.1 s shows two frames and carries 0.02 s over. Playback
  // is rechecked because showing a frame can end it.
  while (m_playing && m_clock >= m_frameDuration) {
    m_clock -= m_frameDuration;
    ShowNextFrame();
  }
}

void VideoPlayer::ShowNextFrame() {
  // Without a target, frames go to a temporary so the clip still advances.
  VideoTexture scratch;
  VideoTexture& target = m_target ? *m_target : scratch;
  if (m_decoder->NextFrame(target)) {
    ++m_framesShown;
    return;
  }
  if (!m_decoder->error().empty() && m_decoder->isOpen() && m_framesShown == 0) {
    m_error = m_decoder->error();
    m_playing = false;
    errorReceived.Invoke(*this);
    return;
  }
  // The end of the clip.
  if (m_looping && m_decoder->Rewind()) {
    loopPointReached.Invoke(*this);
    return;
  }
  m_playing = false;
  m_decoder->Close();
  loopPointReached.Invoke(*this);
}

}  // namespace Platform
