// A renderer with no entries but the ones a test fills in, for the length of a scope: what a
// drawing hands the renderer is seen by the test instead of being drawn.
#pragma once

#include "engine/render/renderapi.h"

class CRenderEntryScope {
 public:
  CRenderEntryScope() : savedApi_(gRenderApi), savedReady_(gRenderReady) {
    gRenderApi = SRenderApi{};
    gRenderReady = 1;
  }
  ~CRenderEntryScope() {
    gRenderApi = savedApi_;
    gRenderReady = savedReady_;
  }
  CRenderEntryScope(const CRenderEntryScope&) = delete;
  CRenderEntryScope& operator=(const CRenderEntryScope&) = delete;

 private:
  SRenderApi savedApi_;
  int savedReady_;
};
