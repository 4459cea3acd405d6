// A log of the calls that show a drawing pass: shading types and lighting switches as the render
// table receives them, with a "D" for each draw the drawing layer counted in between.
#pragma once

#include <string>

#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"

namespace calllog {

inline std::string gLog;
inline int gLoggedDraws = 0;

inline void flushDraws() {
  for (; gLoggedDraws < CMini3D::statDrawCalls; gLoggedDraws++) gLog += "D ";
}
inline int logShade(int type) {
  flushDraws();
  gLog += "s" + std::to_string(type) + " ";
  return 1;
}
inline int logLighting(int on) {
  flushDraws();
  gLog += on ? "L1 " : "L0 ";
  return 1;
}
// Records through the render table from now on, with an empty log.
inline void start() {
  gRenderApi.APIDLLsetShaderType = logShade;
  gRenderApi.APIDLLsetLighting = logLighting;
  gLog.clear();
  gLoggedDraws = CMini3D::statDrawCalls;
}
inline std::string text() {
  flushDraws();
  return gLog;
}

}  // namespace calllog
