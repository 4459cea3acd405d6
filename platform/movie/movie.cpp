/*
 * Plays a movie on demand: each call of readMovieFrame decodes until one picture is ready, scales
 * it into the caller's pixels and queues the sound that belongs with it. Sound comes either from
 * the movie's own packets, met while reading for pictures, or from a separate file read by time;
 * both ways lead through decodeSound to queueSound. The packet and frames in Movie are shared by
 * these steps, so they are unreferenced after use. openMovie comes first, and closeMovie also
 * clears up a movie that opened only in part.
 */
#include "platform/movie/movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/window/msgbox.h"

namespace plat {

namespace {

constexpr int kOutputRate = 44100;
constexpr double kSoundLead = 0.5;  // seconds of sound queued ahead of the picture

// One input file with the decoder of one of its streams.
struct SDecodedStream {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  int index = -1;

  // On failure the fields keep whatever was opened so far, so close() must follow in either case;
  // openMovie sees to that through closeMovie.
  bool open(const char* path, AVMediaType type, std::string* error) {
    if (avformat_open_input(&format, path, nullptr, nullptr) < 0) {
      // FFmpeg frees the context itself when the open fails, so nothing is left to close.
      format = nullptr;
      *error = std::string("cannot open ") + path;
      return false;
    }
    // MPEG streams may carry no complete header, so some packets are read ahead to learn the
    // parameters the decoder is set up with below.
    if (avformat_find_stream_info(format, nullptr) < 0) {
      *error = std::string("no streams in ") + path;
      return false;
    }
    const AVCodec* decoder = nullptr;
    index = av_find_best_stream(format, type, -1, -1, &decoder, 0);
    if (index < 0 || !decoder) {
      *error = std::string(type == AVMEDIA_TYPE_VIDEO ? "no picture in " : "no sound in ") + path;
      return false;
    }
    codec = avcodec_alloc_context3(decoder);
    if (!codec || avcodec_parameters_to_context(codec, format->streams[index]->codecpar) < 0 ||
        avcodec_open2(codec, decoder, nullptr) < 0) {
      *error = std::string("cannot decode ") + path;
      return false;
    }
    return true;
  }
  void close() {
    avcodec_free_context(&codec);
    if (format) avformat_close_input(&format);
  }
  // Timestamps count in the stream's time base: with a base of 1/90000, 180000 gives 2.0 seconds.
  // A missing timestamp gives -1, on which readMovieFrame counts frames instead.
  double seconds(int64_t timestamp) const {
    if (timestamp == AV_NOPTS_VALUE) return -1.0;
    return double(timestamp) * av_q2d(format->streams[index]->time_base);
  }
};

}  // namespace

struct Movie {
  SDecodedStream video;
  SDecodedStream movieSound;  // decoder of the movie's own sound (no format of its own)
  SDecodedStream soundFile;   // the separate sound file, when given
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  AVFrame* soundFrame = nullptr;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  // Input rate the resampler was built for; a frame at another rate makes queueSound build a new
  // one.
  int resamplerRate = 0;
  SDL_AudioDeviceID audio = 0;
  bool audioStarted = false;
  bool videoDrained = false;
  bool soundFileDone = false;
  double soundTime = 0.0;  // seconds of the separate file's sound decoded so far
  int64_t framesRead = 0;
};

namespace {

// Without an output device audio stays 0 and queueSound drops the sound, while the pictures go on
// as usual.
void openAudio(Movie* m) {
  if (headless() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want = {};
  want.freq = kOutputRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 2048;
  // The null callback selects SDL's queue mode, which SDL_QueueAudio needs. With no format changes
  // allowed, SDL converts to the hardware's format itself.
  m->audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!m->audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Converts a decoded sound frame to 16-bit stereo at the output rate and queues it.
void queueSound(Movie* m, AVCodecContext* codec, AVFrame* f) {
  if (!m->audio) return;
  // The resampler carries samples over from one frame to the next, so it is kept for as long as
  // the input rate stays the same.
  if (!m->resampler || m->resamplerRate != f->sample_rate) {
    swr_free(&m->resampler);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&m->resampler, &stereo, AV_SAMPLE_FMT_S16, kOutputRate, &codec->ch_layout,
                            codec->sample_fmt, f->sample_rate, 0, nullptr) < 0 ||
        swr_init(m->resampler) < 0) {
      swr_free(&m->resampler);
      return;
    }
    m->resamplerRate = f->sample_rate;
  }
  // An upper limit that includes samples still held in the resampler, so the buffer has room for
  // all that swr_convert can give.
  int room = swr_get_out_samples(m->resampler, f->nb_samples);
  if (room <= 0) return;
  std::vector<int16_t> out(size_t(room) * 2);
  uint8_t* target = reinterpret_cast<uint8_t*>(out.data());
  int made = swr_convert(m->resampler, &target, room, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
  if (made <= 0) return;
  // made counts samples per channel; two channels of two bytes take 4 bytes, so 1024 samples queue
  // 4096 bytes.
  SDL_QueueAudio(m->audio, out.data(), Uint32(made) * 4);
  if (!m->audioStarted) {
    SDL_PauseAudioDevice(m->audio, 0);
    m->audioStarted = true;
  }
}

// A packet may yield no frame or several, so frames are taken until the decoder has none ready. A
// null packet starts draining and brings out what the decoder still holds. endTime grows by each
// frame's length (1152 samples at 44100 Hz add about 0.026 seconds), even without an audio device,
// which is what lets feedSoundFile stop.
void decodeSound(Movie* m, AVCodecContext* codec, const AVPacket* packet, double* endTime) {
  if (avcodec_send_packet(codec, packet) < 0) return;
  while (avcodec_receive_frame(codec, m->soundFrame) == 0) {
    queueSound(m, codec, m->soundFrame);
    if (endTime && m->soundFrame->sample_rate > 0)
      *endTime += double(m->soundFrame->nb_samples) / m->soundFrame->sample_rate;
    av_frame_unref(m->soundFrame);
  }
}

// Keeps the separate sound file's sound a little ahead of the picture.
void feedSoundFile(Movie* m, double pictureTime) {
  // With the picture at 2.0 seconds, packets are read until 2.5 seconds of sound are decoded or
  // the file ends.
  while (!m->soundFileDone && m->soundTime < pictureTime + kSoundLead) {
    if (av_read_frame(m->soundFile.format, m->packet) < 0) {
      m->soundFileDone = true;
      break;
    }
    if (m->packet->stream_index == m->soundFile.index) decodeSound(m, m->soundFile.codec, m->packet, &m->soundTime);
    av_packet_unref(m->packet);
  }
}

}  // namespace

Movie* openMovie(const char* path, const char* soundPath, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  auto* m = new Movie;
  bool ok = m->video.open(path, AVMEDIA_TYPE_VIDEO, error) && m->video.codec->width > 0 && m->video.codec->height > 0;
  if (ok && m->video.codec->width > 8192) {
    *error = std::string("picture too large in ") + path;
    ok = false;
  }
  if (ok && soundPath) ok = m->soundFile.open(soundPath, AVMEDIA_TYPE_AUDIO, error);
  if (ok && !soundPath) {
    // The movie's own sound, when it has any, from the same file.
    const AVCodec* decoder = nullptr;
    int index = av_find_best_stream(m->video.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    // The movie's own sound is optional: if its decoder cannot be set up, the codec stays null and
    // the movie plays silently.
    if (index >= 0 && decoder) {
      AVCodecContext* codec = avcodec_alloc_context3(decoder);
      if (codec && avcodec_parameters_to_context(codec, m->video.format->streams[index]->codecpar) >= 0 &&
          avcodec_open2(codec, decoder, nullptr) >= 0) {
        m->movieSound.codec = codec;
        m->movieSound.index = index;
      } else {
        avcodec_free_context(&codec);
      }
    }
  }
  if (ok) {
    m->packet = av_packet_alloc();
    m->frame = av_frame_alloc();
    m->soundFrame = av_frame_alloc();
    ok = m->packet && m->frame && m->soundFrame;
    if (!ok) *error = "out of memory";
  }
  if (!ok) {
    // A picture without a size fails above without giving a reason, so a general one is filled in.
    if (error->empty()) *error = std::string("cannot decode ") + path;
    closeMovie(m);
    return nullptr;
  }
  if (m->movieSound.codec || m->soundFile.codec) openAudio(m);
  return m;
}

void closeMovie(Movie* m) {
  if (!m) return;
  if (m->audio) {
    SDL_CloseAudioDevice(m->audio);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  swr_free(&m->resampler);
  sws_freeContext(m->scaler);
  av_frame_free(&m->frame);
  av_frame_free(&m->soundFrame);
  av_packet_free(&m->packet);
  // This decoder's stream belongs to the video's format context, so only the codec is freed here
  // and the file goes with video.close().
  avcodec_free_context(&m->movieSound.codec);
  m->soundFile.close();
  m->video.close();
  delete m;
}

int movieWidth(const Movie* m) { return m ? m->video.codec->width : 0; }
int movieHeight(const Movie* m) { return m ? m->video.codec->height : 0; }

MovieRead readMovieFrame(Movie* m, uint32_t* pixels, int width, int height, int pitch, double* seconds) {
  if (!m || width < 1 || height < 1 || pitch < width) return MovieRead::Error;
  // Takes a picture if the decoder has one; otherwise feeds it one packet and asks again, since
  // several packets may be needed before a picture comes out.
  for (;;) {
    int got = avcodec_receive_frame(m->video.codec, m->frame);
    if (got == AVERROR_EOF) return MovieRead::End;
    if (got == 0) break;
    if (got != AVERROR(EAGAIN)) return MovieRead::Error;
    if (m->videoDrained) return MovieRead::End;
    int read = av_read_frame(m->video.format, m->packet);
    if (read == AVERROR_EOF) {
      // The null packet makes the decoder hand over pictures it held back for reordering; later
      // calls collect them until it reports the end.
      m->videoDrained = true;
      avcodec_send_packet(m->video.codec, nullptr);
      if (m->movieSound.codec) decodeSound(m, m->movieSound.codec, nullptr, nullptr);
      continue;
    }
    if (read < 0) return MovieRead::Error;
    if (m->packet->stream_index == m->video.index) {
      int sent = avcodec_send_packet(m->video.codec, m->packet);
      av_packet_unref(m->packet);
      if (sent < 0 && sent != AVERROR(EAGAIN)) return MovieRead::Error;
    } else {
      if (m->movieSound.codec && m->packet->stream_index == m->movieSound.index)
        decodeSound(m, m->movieSound.codec, m->packet, nullptr);
      av_packet_unref(m->packet);
    }
  }
  AVFrame* f = m->frame;
  double at = m->video.seconds(f->best_effort_timestamp);
  // Without a timestamp the time follows from the count: at 25 frames a second, framesRead of 50
  // gives 2.0 seconds.
  if (at < 0.0) {
    AVRational rate = m->video.format->streams[m->video.index]->avg_frame_rate;
    at = rate.num > 0 ? double(m->framesRead) * av_q2d(av_inv_q(rate)) : double(m->framesRead) / 25.0;
  }
  // Stream times need not begin at zero: with a start of 0.5, a timestamp of 2.5 seconds is
  // reported as 2.0. An unknown start gives -1 and is not subtracted.
  const double start = m->video.seconds(m->video.format->streams[m->video.index]->start_time);
  if (start > 0.0) at -= start;
  *seconds = std::max(0.0, at);
  m->framesRead++;
  // Returns the same scaler while sizes and pixel format are unchanged, and otherwise replaces it.
  m->scaler = sws_getCachedContext(m->scaler, f->width, f->height, AVPixelFormat(f->format), width, height,
                                   AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!m->scaler) {
    av_frame_unref(f);
    return MovieRead::Error;
  }
  uint8_t* target[4] = {reinterpret_cast<uint8_t*>(pixels), nullptr, nullptr, nullptr};
  // Strides are in bytes and pitch is in pixels, so a pitch of 640 becomes 2560.
  int strides[4] = {pitch * 4, 0, 0, 0};
  sws_scale(m->scaler, f->data, f->linesize, 0, f->height, target, strides);
  av_frame_unref(f);
  if (m->soundFile.codec) feedSoundFile(m, *seconds);
  return MovieRead::Frame;
}

}  // namespace plat
