/*
 * Encodes a generated test movie with FFmpeg and muxes it into an MPEG program stream. writeMovie
 * makes the output context, opens an encoder and a stream for picture and sound, writes the
 * header, then alternates drawn pictures with enough tone to cover them. Both encoders are drained
 * before the trailer is written. SWriter holds the FFmpeg objects these steps share, so an early
 * return releases whatever exists by then.
 */
#include "tools/lib/moviewriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace tools {

namespace {

// Owns the contexts and the packet; the two streams belong to the format context and are not freed
// on their own.
struct SWriter {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVPacket* packet = nullptr;
  // Has no default, so it must be set before the first fail(). Null means the caller wants no
  // reason.
  std::string* error;

  // Runs after failures at any step, so members may still be null, which FFmpeg's free functions
  // accept. The output file is closed first because avformat_free_context does not close it.
  ~SWriter() {
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    av_packet_free(&packet);
    if (format) {
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }
  // Returns false each time, so a caller can record the reason and leave in one statement.
  bool fail(const char* why) {
    if (error) *error = why;
    return false;
  }
  // Sends a frame (null: drain) and writes every packet the encoder gives back.
  bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    if (avcodec_send_frame(codec, frame) < 0) return fail("the encoder refused a frame");
    // One frame may yield no packet or several. EAGAIN means the encoder wants more input and EOF
    // that it is drained; both are normal ends.
    for (;;) {
      int got = avcodec_receive_packet(codec, packet);
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) return fail("the encoder failed");
      // The encoder counts in its own time base, while the muxer may have picked another for the
      // stream when the header was written. With a stream base of 1/90000, picture 1 at 25 frames
      // a second goes from 1 to 3600.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // The call takes over the packet's data and leaves the packet blank, so the same one serves
      // the next round.
      if (av_interleaved_write_frame(format, packet) < 0) return fail("cannot write a packet");
    }
  }
};

// Returns an opened encoder that the caller must free, or null. On failure a stream already added
// stays with the format context and goes when that is freed.
AVCodecContext* openEncoder(AVCodecID id, void (*setUp)(AVCodecContext*, const SMovieDescription&), const SMovieDescription& movie,
                            AVFormatContext* format, AVStream** stream) {
  const AVCodec* codec = avcodec_find_encoder(id);
  if (!codec) return nullptr;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (!context) return nullptr;
  setUp(context, movie);
  // Has to be set before avcodec_open2, which decides where the codec headers go.
  if (format->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  *stream = avformat_new_stream(format, nullptr);
  // The stream's parameters are copied after opening because the encoder fills some of them in
  // while it opens.
  if (avcodec_open2(context, codec, nullptr) < 0 || !*stream ||
      avcodec_parameters_from_context((*stream)->codecpar, context) < 0) {
    avcodec_free_context(&context);
    return nullptr;
  }
  (*stream)->time_base = context->time_base;
  return context;
}

// Eight bars that slide one step a frame.
void drawBars(std::vector<uint8_t>& rgb, int width, int height, int frame) {
  static const uint8_t colours[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                        {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {16, 16, 16}};
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      // At width 160 a bar is 20 pixels wide and the pattern moves left by 2 pixels a frame: in
      // frame 10 the left edge gives 20 * 8 / 160 = 1, the second colour. The remainder wraps the
      // bars round.
      const uint8_t* c = colours[((x + frame * 2) * 8 / width) % 8];
      uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
      p[0] = c[0];
      p[1] = c[1];
      p[2] = c[2];
    }
}

}  // namespace

bool writeMovie(const std::string& path, const SMovieDescription& movie, std::string* error) {
  av_log_set_level(AV_LOG_ERROR);  // the muxer's advice on buffer sizes is not for us
  SWriter w;
  w.error = error;
  // The frame rate is a divisor in the sound timing below, so zero must not get through.
  if (movie.width < 16 || movie.height < 16 || movie.framesPerSecond < 1 || movie.frames < 1) return w.fail("bad movie size");
  // A directory that cannot be made shows up later, when the file cannot be opened.
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  // The muxer is chosen by name, so the path's extension does not matter.
  if (avformat_alloc_output_context2(&w.format, nullptr, "mpeg", path.c_str()) < 0 || !w.format)
    return w.fail("no MPEG muxer");
  w.packet = av_packet_alloc();
  w.video = openEncoder(
      AV_CODEC_ID_MPEG1VIDEO,
      [](AVCodecContext* c, const SMovieDescription& s) {
        // YUV 4:2:0 stores colour at half size both ways, so odd sizes are rounded down: 161
        // becomes 160.
        c->width = s.width & ~1;
        c->height = s.height & ~1;
        // One tick a picture, which lets the loop use the picture's index as its time stamp.
        c->time_base = AVRational{1, s.framesPerSecond};
        c->framerate = AVRational{s.framesPerSecond, 1};
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->bit_rate = 800000;
        c->gop_size = 12;
        // Without B-frames, pictures leave the encoder in the order they went in.
        c->max_b_frames = 0;
      },
      movie, w.format, &w.videoStream);
  if (!w.video) return w.fail("no MPEG-1 video encoder");
  if (movie.sound) {
    w.audio = openEncoder(
        AV_CODEC_ID_MP2,
        [](AVCodecContext* c, const SMovieDescription&) {
          c->sample_fmt = AV_SAMPLE_FMT_S16;
          c->sample_rate = 44100;
          AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
          av_channel_layout_copy(&c->ch_layout, &stereo);
          c->bit_rate = 128000;
          // One tick a sample, so the running sample count is the time stamp.
          c->time_base = AVRational{1, 44100};
        },
        movie, w.format, &w.audioStream);
    if (!w.audio) return w.fail("no MPEG audio encoder");
  }
  // The file is created only now, so a missing encoder leaves no empty file behind.
  if (avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return w.fail("cannot create the file");
  if (avformat_write_header(w.format, nullptr) < 0) return w.fail("cannot write the header");

  // Taken from the encoder, not the description, because they may have been rounded down to even.
  const int width = w.video->width, height = w.video->height;
  AVFrame* picture = av_frame_alloc();
  picture->format = AV_PIX_FMT_YUV420P;
  picture->width = width;
  picture->height = height;
  bool ok = av_frame_get_buffer(picture, 0) >= 0;
  SwsContext* convert = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                                       SWS_BILINEAR, nullptr, nullptr, nullptr);
  std::vector<uint8_t> rgb(size_t(width) * height * 3);
  AVFrame* sound = nullptr;
  int64_t samplesWritten = 0;
  if (w.audio) {
    sound = av_frame_alloc();
    sound->format = w.audio->sample_fmt;
    // The encoder sets its frame size on opening; layer II takes 1152 samples a channel at a time.
    sound->nb_samples = w.audio->frame_size;
    sound->sample_rate = w.audio->sample_rate;
    av_channel_layout_copy(&sound->ch_layout, &w.audio->ch_layout);
    ok = ok && av_frame_get_buffer(sound, 0) >= 0;
  }
  ok = ok && convert;
  for (int i = 0; ok && i < movie.frames; i++) {
    drawBars(rgb, width, height, i);
    const uint8_t* source[1] = {rgb.data()};
    const int stride[1] = {width * 3};
    // The encoder may still hold the last picture's buffer; this gives the frame a buffer of its
    // own before it is overwritten.
    ok = av_frame_make_writable(picture) >= 0;
    sws_scale(convert, source, stride, 0, height, picture->data, picture->linesize);
    picture->pts = i;
    ok = ok && w.encode(w.video, w.videoStream, picture);
    // The tone keeps up with the picture.
    const int64_t soundUntil = int64_t(i + 1) * 44100 / movie.framesPerSecond;
    // At 25 pictures a second the first picture needs 1764 samples, so two sound frames go out,
    // 2304 samples. The second needs 3528 and brings the total to 4608. The sound thus ends less
    // than one sound frame after the target.
    while (ok && sound && samplesWritten < soundUntil) {
      ok = av_frame_make_writable(sound) >= 0;
      auto* samples = reinterpret_cast<int16_t*>(sound->data[0]);
      for (int s = 0; s < sound->nb_samples; s++) {
        // The sample index runs on across sound frames, so the sine has no jump at their borders.
        int16_t v = int16_t(8000.0 * std::sin(2.0 * M_PI * 440.0 * double(samplesWritten + s) / 44100.0));
        samples[2 * s] = samples[2 * s + 1] = v;
      }
      sound->pts = samplesWritten;
      samplesWritten += sound->nb_samples;
      ok = ok && w.encode(w.audio, w.audioStream, sound);
    }
  }
  // A null frame makes the encoder hand over what it still holds; this must come before the
  // trailer.
  ok = ok && w.encode(w.video, w.videoStream, nullptr);
  if (ok && w.audio) ok = w.encode(w.audio, w.audioStream, nullptr);
  if (ok && av_write_trailer(w.format) < 0) ok = w.fail("cannot finish the file");
  sws_freeContext(convert);
  av_frame_free(&picture);
  av_frame_free(&sound);
  // Covers steps that fail without a reason of their own, such as getting a frame buffer or the
  // converter. A text already there is kept.
  if (!ok && error && error->empty()) *error = "cannot encode the movie";
  return ok;
}

}  // namespace tools
