// Materials in their binary form and their text form; the first input byte picks the form. A
// loaded material also computes its texture transform.
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/render/material.h"
#include "fuzzsupport.h"

// Loads one material from the bytes after the first, then asks it for its texture transform at
// three times. An odd first byte selects the binary loader, an even one the text loader. The seeds
// cover one binary record and text layouts of different ages, each with its selector byte in
// front.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<uint8_t> body(data + 1, data + size);
  fuzz::guarded([&] {
    CInStreamMemory in(body.data(), int(body.size()));
    CMaterial m;
    if (data[0] & 1) {
      m.loadBinary(&in);
    } else {
      char reason[kLoadReasonSize];
      // A refused text ends the run here, so no transform is computed from a partly filled
      // material.
      if (!m.tryLoadText(&in, reason)) return;
    }
    float transform[8];
    for (float time : {0.0f, 0.5f, 1234.5f}) m.getTextureTransform(time, transform);
  });
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  CMaterial m;
  m.kind = 8;
  strcpy(m.base.name, "base.tif");
  strcpy(m.bump.name, "bump.tif");
  m.flags = CMaterial::kFlagRotate | CMaterial::kFlagScroll | CMaterial::kFlagFlipbook;
  m.rotation = CWaveformControl{3, 1, 2, 3, 4};
  m.uScroll = CWaveformControl{1, 0, 1, 0.5f, 0};
  m.columns = 4;
  m.rows = 2;
  // The leading 1 is the selector; the other four bytes go ahead of the record, which is the
  // struct's memory image and so follows this build's layout.
  std::vector<uint8_t> binary = {1, 7, 0, 0, 0};
  const auto* record = reinterpret_cast<const uint8_t*>(&m);
  binary.insert(binary.end(), record, record + sizeof m);
  fuzz::putSeed(folder, "binary", binary);

  const std::string wave = "// control\n1\n// values\n";
  // The zero selector is added as a counted one-character string, because a zero inside a plain
  // literal would end it.
  std::string v6 = std::string(1, '\0') + "v6\n\"a.tif\"\n\"b.tif\"\n\"c.tif\"\n8,2,124\n";
  v6 += "rotation\n" + wave + "0, 45, 0, 1, 0\n";
  v6 += "u scroll\n" + wave + "1, 0, 1, 0.5, 0\n";
  v6 += "v scroll\n" + wave + "0, 0.25, 0, 1, 0\n";
  v6 += "cells\n4,2\nframe\n" + wave + "1, 0, 1, 2, 0\n";
  v6 += "u scale\n" + wave + "0, 2, 0, 1, 0\n";
  v6 += "v scale\n" + wave + "0, 3, 0, 1, 0\n";
  fuzz::putSeed(folder, "text6", v6);
  fuzz::putSeed(folder, "text3", std::string(1, '\0') + "v3\n0,0,0,0,0,base.tif\n\"bump.tif\"\n\"specular.tif\"\n5\n");
  fuzz::putSeed(folder, "text0", std::string(1, '\0') + "0.5,0.5,0.5,1,0,  stone.tif\n");
}
