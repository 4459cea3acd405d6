// The frame times a player's machine hands the game, and what a kind's play comes to under them.
// A kind is played once at 1/30 s, the reference, and again under every other column of frame
// times: steady rates from 60 down to 5 frames a second, a window's frame times that change from
// frame to frame (seeded, with hitches), and 1/30 s with one frame of the clock's longest step
// placed at each of several points of the kind's own window (an attack, a motion, a fall). The
// figures it comes to (hits, damage, sounds and effects started, where it rests, lengths kept)
// must agree with the reference's within the tolerance each figure states.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace framerates {

// The frame clock's longest step (a hitch).
constexpr float kLongestStep = 0.25f;
constexpr float kReferenceStep = 1.0f / 30.0f;
// The points of a kind's window where the long frame is placed, one column each.
constexpr int kHitchPoints = 5;

struct SFrameTimes {
  enum EShape { kSteady, kWindow, kHitch };
  EShape shape = kSteady;
  float step = kReferenceStep;  // steady: every frame's step
  int hitchPoint = 0;           // hitch: which of the kHitchPoints

  std::string name() const;
};

// Every column: the reference first.
std::vector<SFrameTimes> frameTimeColumns();

// Hands out the frames of one column: each call of next() is one frame's step, and the game time
// the frames have covered so far.
class CFrameClock {
 public:
  // The window [from, to] of game time is where a hitch column places its long frame.
  CFrameClock(const SFrameTimes& times, float from, float to);
  float next();
  float time() const { return time_; }
  int frames() const { return frames_; }
  // Frames until the game time reaches the seconds.
  bool before(float seconds) const { return time_ < seconds - 1e-4f; }

 private:
  SFrameTimes times_;
  float hitchAt_ = 0;
  bool hitchDone_ = false;
  float time_ = 0;
  int frames_ = 0;
  uint32_t seed_ = 20261217u;
};

// One figure of a play: its value and how far another play's may lie from it (an absolute
// tolerance plus a share of the reference's size).
struct SFigure {
  std::string name;
  double value = 0;
  double tolerance = 0;
  double share = 0;
  // A figure every play must meet on its own, the reference's included (an event that must come
  // once, a hit every attack must land), within the tolerance.
  bool fixed = false;
  double expected = 0;
};

class CFigures {
 public:
  // Counts that must match.
  void exact(const std::string& name, double value) { add(name, value, 0, 0); }
  void near(const std::string& name, double value, double tolerance) { add(name, value, tolerance, 0); }
  // Within the share of the reference's value (and at least the tolerance).
  void share(const std::string& name, double value, double share, double tolerance = 0) {
    add(name, value, tolerance, share);
  }
  // Must be the expected value in every play, the reference's too.
  void must(const std::string& name, double value, double expected, double tolerance = 0) {
    add(name, value, tolerance, 0);
    figures_.back().fixed = true;
    figures_.back().expected = expected;
  }
  // A point of the play: a number, and inside the world's bounds. The first failure is kept.
  void sane(const char* what, const CVector& p, float bound = 2000.0f);
  void sane(const char* what, float v);
  void fault(const std::string& what) {
    if (insane_.empty()) insane_ = what;
  }
  // Ends the play: the sanity figure joins the others.
  const std::vector<SFigure>& all();
  std::string insanity() const { return insane_; }

 private:
  void add(const std::string& name, double value, double tolerance, double share);
  std::vector<SFigure> figures_;
  std::string insane_;
  bool closed_ = false;
};

// How a play's figures stand against the reference's: empty when they agree, else the figures
// that differ, each with the reference's value and tolerance.
std::string compareFigures(const std::vector<SFigure>& reference, const std::vector<SFigure>& play);
// The figures of one play that miss what they must be on their own.
std::string missedFigures(const std::vector<SFigure>& play);
std::string describeFigures(const std::vector<SFigure>& figures);

}  // namespace framerates
