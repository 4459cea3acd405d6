/*
 * Generates the frame steps of one column of the table and compares the figures that plays come to
 * under different columns. frameTimeColumns lists the columns with the reference first, and a
 * clock built from one hands out steps through next() while the play records figures and faults.
 * all() then closes the recorder, and its list goes to compareFigures against the reference's and
 * to missedFigures for values fixed in advance. Both return an empty string when they find nothing
 * to report.
 */
#include "frameclock.h"

#include <cstdio>
#include <sstream>

namespace framerates {

std::string SFrameTimes::name() const {
  char text[32];
  switch (shape) {
    case kSteady:
      snprintf(text, sizeof text, "1/%.0f s", 1.0 / step);
      break;
    case kWindow:
      snprintf(text, sizeof text, "window");
      break;
    case kHitch:
      snprintf(text, sizeof text, "hitch %d/%d", hitchPoint + 1, kHitchPoints);
      break;
  }
  return text;
}

std::vector<SFrameTimes> frameTimeColumns() {
  std::vector<SFrameTimes> columns;
  for (float step : {kReferenceStep, 1.0f / 60, 1.0f / 15, 1.0f / 8, 1.0f / 5})
    columns.push_back({SFrameTimes::kSteady, step, 0});
  columns.push_back({SFrameTimes::kWindow, 0, 0});
  for (int i = 0; i < kHitchPoints; i++) columns.push_back({SFrameTimes::kHitch, kReferenceStep, i});
  return columns;
}

CFrameClock::CFrameClock(const SFrameTimes& times, float from, float to) : times_(times) {
  // The points split the window evenly with both ends included: from 0.5 to 2.5 they fall at 0.5,
  // 1, 1.5, 2 and 2.5 s.
  hitchAt_ = from + (to - from) * float(times.hitchPoint) / float(kHitchPoints - 1);
}

float CFrameClock::next() {
  float step = times_.step;
  if (times_.shape == SFrameTimes::kWindow) {
    // A window's frames: 0.03 to 0.13 s, changing every frame, and now and then a hitch of the
    // clock's longest step. Its own generator: the game's sequence is the play's.
    seed_ = seed_ * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly, so u stays below 1.
    const float u = float(seed_ >> 8) / float(1u << 24);
    step = (seed_ >> 4) % 29 == 0 ? kLongestStep : 0.03f + 0.10f * u;
  } else if (times_.shape == SFrameTimes::kHitch && !hitchDone_ && time_ >= hitchAt_ - 1e-4f) {
    // Spent once, on the first frame that starts at or after the point; time_ has not yet advanced
    // here.
    hitchDone_ = true;
    step = kLongestStep;
  }
  time_ += step;
  frames_++;
  return step;
}

void CFigures::add(const std::string& name, double value, double tolerance, double share) {
  figures_.push_back({name, value, tolerance, share});
  if (!std::isfinite(value)) fault(name + " is not a number");
}

void CFigures::sane(const char* what, const CVector& p, float bound) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
    fault(std::string(what) + " is not a number");
  } else if (std::fabs(p.x) > bound || std::fabs(p.y) > bound || std::fabs(p.z) > bound) {
    char text[160];
    snprintf(text, sizeof text, "%s out of the world at %.1f %.1f %.1f", what, p.x, p.y, p.z);
    fault(text);
  }
}

void CFigures::sane(const char* what, float v) {
  if (!std::isfinite(v)) fault(std::string(what) + " is not a number");
}

const std::vector<SFigure>& CFigures::all() {
  if (!closed_) {
    closed_ = true;
    // Added on the first call only, so asking again does not duplicate the figure.
    figures_.push_back({"sane", insane_.empty() ? 1.0 : 0.0, 0, 0});
  }
  return figures_;
}

namespace {

std::string number(double v) {
  char text[32];
  if (v == std::floor(v) && std::fabs(v) < 1e6)
    snprintf(text, sizeof text, "%.0f", v);
  else
    snprintf(text, sizeof text, "%.3g", v);
  return text;
}

}  // namespace

std::string compareFigures(const std::vector<SFigure>& reference, const std::vector<SFigure>& play) {
  std::ostringstream out;
  for (const SFigure& r : reference) {
    if (r.fixed) continue;
    // The last figure of that name wins; names found only in the play are not reported.
    const SFigure* p = nullptr;
    for (const SFigure& candidate : play)
      if (candidate.name == r.name) p = &candidate;
    // Tolerance and share add up: a reference of 10 with tolerance 1.5 and share 0.35 allows 5
    // either way.
    const double allowed = r.tolerance + r.share * std::fabs(r.value);
    if (!p) {
      out << (out.tellp() ? "; " : "") << r.name << " missing";
    } else if (!(std::fabs(p->value - r.value) <= allowed + 1e-9)) {
      // The negated test also catches NaN on either side, which a plain greater-than would let
      // through.
      out << (out.tellp() ? "; " : "") << r.name << " " << number(p->value) << " (ref " << number(r.value);
      if (allowed > 0) out << " +-" << number(allowed);
      out << ")";
    }
  }
  return out.str();
}

std::string missedFigures(const std::vector<SFigure>& play) {
  std::ostringstream out;
  for (const SFigure& p : play) {
    if (!p.fixed || std::fabs(p.value - p.expected) <= p.tolerance + 1e-9) continue;
    out << (out.tellp() ? "; " : "") << p.name << " " << number(p.value) << " (must be " << number(p.expected);
    if (p.tolerance > 0) out << " +-" << number(p.tolerance);
    out << ")";
  }
  return out.str();
}

std::string describeFigures(const std::vector<SFigure>& figures) {
  std::ostringstream out;
  for (const SFigure& f : figures) out << (out.tellp() ? ", " : "") << f.name << " " << number(f.value);
  return out.str();
}

}  // namespace framerates
