#pragma once
// Decodes the first video stream of a file frame by frame into RGBA (FFmpeg, kept out of
// this header). Audio is never decoded.
#include <memory>
#include <string>

#include "platform/video/VideoTexture.h"

namespace Platform {

class VideoDecoder {
 public:
  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // False (see error()) when the file cannot be read or holds no decodable video.
  bool Open(const std::string& path);
  void Close();
  bool isOpen() const;
  const std::string& error() const { return m_error; }
  int width() const;
  int height() const;
  double frameRate() const;  // frames per second, 25 when the file does not say

  // Writes the next frame into `target` (resized to the video), false at the end of the
  // clip or on a decoding error.
  bool NextFrame(VideoTexture& target);
  // Back to the first frame.
  bool Rewind();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  std::string m_error;
};

}  // namespace Platform
