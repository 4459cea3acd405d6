// Image and texture pickers: the pictures of the art folder as a grid of thumbnails, found in the
// pods and on the disk, their headers read lazily through a process-wide cache and uploaded one
// at a time while the grid shows.
#pragma once

#include <cstdint>

#include "engine/render/texture.h"

// One cached picture header: status 0 new, 2 header read, -2 missing or unreadable.
struct SImageInfo {
  char path[260];
  int32_t width = 0, height = 0, bitsPerPixel = 0, alphaKind = 0;
  int32_t status = 0;
};

// The cache entry of a path, or null (missing, unreadable, or not read yet when cachedOnly).
SImageInfo* getImageInfo(const char* path, bool cachedOnly);
void freeImageInfoCache();

// Answers whether a picture may be offered.
using PickerFilter = bool (*)(const SImageInfo* info);

class CPickerItem {
 public:
  char path[260] = {};
  char displayName[260] = {};
  int32_t state = 0;  // 0 not checked, 1 checked, 2 texture loaded, -1 failed

  virtual ~CPickerItem() = default;
  virtual void refresh() = 0;
  virtual bool check() = 0;
  virtual bool load() = 0;
  virtual void draw(int x0, int y0, int x1, int y1) = 0;
  virtual void describe(char* buffer, int size) = 0;
};

class CPickerItem_image : public CPickerItem {
 public:
  int32_t width = 0, height = 0, bitsPerPixel = 0, plain = 0;
  STextureRef texture = {};

  void refresh() override;
  bool check() override;
  bool load() override;
  void draw(int x0, int y0, int x1, int y1) override;
  void describe(char* buffer, int size) override;
};

CPickerItem* newPickerItemImage();
bool isTextureSized(const CPickerItem_image* item);
// The picture names (name.ext) matching the pattern in the art folder: the pods', then the
// disk's not already found.
void listPickerNames(const char* pattern, char names[][260], int* count, int capacity);

constexpr int kPickerTextureCap = 100;
