/*
 * Points the drawing layer's global state at a 64 by 48 frame for as long as one object lives. The
 * constructor clears the renderer, resets the drawing state, hooks up the rows and then sets the
 * display and camera; the destructor unhooks the rows and clears the display. As that state is
 * global, two frames alive at once would overwrite each other's rows.
 */
#include "fuzzframe.h"

#include "engine/base/settings.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/render/renderapi.h"

namespace fuzz {

namespace {
constexpr int kFrameWidth = 64, kFrameHeight = 48;
}

CSoftFrame::CSoftFrame() : colour_(size_t(kFrameWidth) * kFrameHeight), depth_(size_t(kFrameWidth) * kFrameHeight) {
  gRenderApi = SRenderApi{};
  gRenderReady = 0;
  gUseHardwareVertexBuffers = 0;
  if (!CMini3D::getScratchVertices()) CMini3D::init();
  initReciprocalTable();
  CMini3D::resetAllState();
  // Rows below the frame are null rather than left over from earlier use. The last real row, 47,
  // starts at element 3008 of 3072.
  for (int y = 0; y < kFrameRows; y++) {
    gFrameBufferRows[y] = y < kFrameHeight ? reinterpret_cast<uint8_t*>(&colour_[size_t(y) * kFrameWidth]) : nullptr;
    gDepthBufferRows[y] = y < kFrameHeight ? &depth_[size_t(y) * kFrameWidth] : nullptr;
  }
  gDisplay = SDisplay{};
  gDisplay.width = kFrameWidth;
  gDisplay.height = kFrameHeight;
  gDisplay.bpp = 32;
  CMini3D::resetState();
  const CVector eye(0, 0, 0);
  CMini3D::setCameraPosition(&eye);
  const CEulerAngles ahead{0, 0, 0};
  CMini3D::setCameraAngles(&ahead);
}

// The body runs before the vectors are destroyed, so no global row pointer outlives its pixels.
CSoftFrame::~CSoftFrame() {
  for (int y = 0; y < kFrameRows; y++) {
    gFrameBufferRows[y] = nullptr;
    gDepthBufferRows[y] = nullptr;
  }
  gDisplay = SDisplay{};
}

}  // namespace fuzz
