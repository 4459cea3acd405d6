// Skeletal fixtures: the demo hero's skeleton and model written into a temporary data tree, and
// a recorder of the world's drawing and event calls that models make.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/bfmwriter.h"
#include "tools/lib/skbwriter.h"
#include "workfolder.h"

class CFont;
struct CRenderPacket;
struct CMaterial;

namespace testutil {

struct SRecordedDraw {
  std::vector<CRenderPacket*> packets;
  CMaterial* material;
  int boneCount;
};

// Fills the model hooks with recorders for its life and puts back the old ones after.
class ModelCallRecorder {
 public:
  ModelCallRecorder();
  ~ModelCallRecorder();
  ModelCallRecorder(const ModelCallRecorder&) = delete;
  ModelCallRecorder& operator=(const ModelCallRecorder&) = delete;
  std::vector<SRecordedDraw> packetDraws;
  std::vector<int> meshPartCounts;
  std::vector<std::string> events;
  int renderingToTexture = 0;
  CFont* debugFont = nullptr;  // the font the debug texts are drawn with
};

// A work folder with data/ and models/, the trig tables and scratch stack set up and the
// skeletal tables emptied before and after.
class SkeletalFolder {
 public:
  SkeletalFolder();
  ~SkeletalFolder();
  void writeSkeleton(const std::string& name, const tools::SSkbSkeleton& s);
  void writeModel(const std::string& name, const tools::SBfmModel& m);
  // data/hero.skb and models/hero.bfm.
  void writeHero();
  WorkFolder dir;
};

}  // namespace testutil
