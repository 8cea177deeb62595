/*
 * Pulls video frames out of a file with FFmpeg and converts them to tightly packed RGBA. Opening
 * builds the demuxer and codec in a private state object that is adopted only when every step
 * succeeded. Each frame request then alternates between asking the codec for a picture and feeding
 * it packets until one comes out or the stream is drained. Rewinding seeks the file and clears the
 * codec and the drain flag together, since both carry state from the old position.
 */
#include "platform/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace Platform {

// The largest frame decoded: what a phone's embedded ad would ever use, with room.
constexpr int kMaxSide = 4096;

// Owns every FFmpeg object of one open file. The free functions used in the destructor accept null
// pointers, so an Open that fails halfway releases just what it had created.
struct VideoDecoder::Impl {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scale = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  // Set once the end-of-stream packet was sent; from then on the codec only hands out frames it
  // still holds.
  bool draining = false;
  double frameRate = 25.0;

  ~Impl() {
    sws_freeContext(scale);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }
};

namespace {
std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}
}  // namespace

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

// Closes the previous file first, so a failed call leaves the decoder closed, with the reason in
// m_error.
bool VideoDecoder::Open(const std::string& path) {
  Close();
  auto impl = std::make_unique<Impl>();
  int rc = avformat_open_input(&impl->format, path.c_str(), nullptr, nullptr);
  if (rc < 0) {
    m_error = "cannot open '" + path + "': " + AvError(rc);
    return false;
  }
  if ((rc = avformat_find_stream_info(impl->format, nullptr)) < 0) {
    m_error = "cannot read streams of '" + path + "': " + AvError(rc);
    return false;
  }
  const AVCodec* decoder = nullptr;
  impl->stream = av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (impl->stream < 0 || !decoder) {
    m_error = "no video stream in '" + path + "'";
    return false;
  }
  AVStream* s = impl->format->streams[impl->stream];
  impl->codec = avcodec_alloc_context3(decoder);
  if (!impl->codec || avcodec_parameters_to_context(impl->codec, s->codecpar) < 0 ||
      (rc = avcodec_open2(impl->codec, decoder, nullptr)) < 0) {
    m_error = "cannot decode the video of '" + path + "'";
    return false;
  }
  // Rejects sizes before any frame is decoded. At the limit of 4096 by 4096, one RGBA frame takes
  // 64 MiB.
  if (impl->codec->width <= 0 || impl->codec->height <= 0 || impl->codec->width > kMaxSide ||
      impl->codec->height > kMaxSide) {
    m_error = "video of '" + path + "' has an unusable size";
    return false;
  }
  AVRational rate = av_guess_frame_rate(impl->format, s, nullptr);
  // An unknown rate comes back with a zero numerator, in which case the default of 25 stays.
  if (rate.num > 0 && rate.den > 0) impl->frameRate = av_q2d(rate);
  impl->packet = av_packet_alloc();
  impl->frame = av_frame_alloc();
  m_impl = std::move(impl);
  m_error.clear();
  return true;
}

void VideoDecoder::Close() { m_impl.reset(); }
bool VideoDecoder::isOpen() const { return m_impl != nullptr; }
int VideoDecoder::width() const { return m_impl ? m_impl->codec->width : 0; }
int VideoDecoder::height() const { return m_impl ? m_impl->codec->height : 0; }
double VideoDecoder::frameRate() const { return m_impl ? m_impl->frameRate : 0.0; }

bool VideoDecoder::NextFrame(VideoTexture& target) {
  if (!m_impl) return false;
  Impl& d = *m_impl;
  for (;;) {
    int rc = avcodec_receive_frame(d.codec, d.frame);
    if (rc == 0) break;
    if (rc == AVERROR_EOF) return false;
    // EAGAIN is no failure: the codec needs more input before it can output a frame.
    if (rc != AVERROR(EAGAIN)) {
      m_error = "decoding failed: " + AvError(rc);
      return false;
    }
    if (d.draining) return false;
    // Feed the decoder the next packet of our stream (or the end of the file).
    for (;;) {
      rc = av_read_frame(d.format, d.packet);
      if (rc < 0) {
        d.draining = true;
        // A null packet switches the codec to draining, which releases frames held back for
        // reordering. Without it the last frames of a clip could be lost.
        avcodec_send_packet(d.codec, nullptr);
        break;
      }
      bool ours = d.packet->stream_index == d.stream;
      if (ours) avcodec_send_packet(d.codec, d.packet);
      // Packets of other streams, such as audio, are released here too before the next read reuses
      // the packet.
      av_packet_unref(d.packet);
      if (ours) break;
    }
  }
  const int w = d.frame->width, h = d.frame->height;
  // Checked again per frame, because a stream can change its size after opening.
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    av_frame_unref(d.frame);
    m_error = "a frame has an unusable size";
    return false;
  }
  // Reuses the converter while size and format stay the same and replaces it when they change.
  d.scale = sws_getCachedContext(d.scale, w, h, static_cast<AVPixelFormat>(d.frame->format), w, h, AV_PIX_FMT_RGBA,
                                 SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!d.scale) {
    av_frame_unref(d.frame);
    m_error = "cannot convert the frame's pixel format";
    return false;
  }
  target.width = w;
  target.height = h;
  target.pixels.resize(static_cast<size_t>(w) * h * 4);
  uint8_t* dst[1] = {target.pixels.data()};
  // Rows have no padding: a frame 1920 wide has a stride of 7680 bytes.
  int dstStride[1] = {w * 4};
  sws_scale(d.scale, d.frame->data, d.frame->linesize, 0, h, dst, dstStride);
  ++target.version;
  av_frame_unref(d.frame);
  return true;
}

bool VideoDecoder::Rewind() {
  if (!m_impl) return false;
  Impl& d = *m_impl;
  if (av_seek_frame(d.format, d.stream, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
  // Drops frames buffered from the old position and lets a drained codec accept packets again.
  avcodec_flush_buffers(d.codec);
  d.draining = false;
  return true;
}

}  // namespace Platform
