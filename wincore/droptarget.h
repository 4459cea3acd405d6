// A drop target that accepts whatever is dragged onto its window and copies nothing from it.
#pragma once

#include "platform/net/drop.h"

class CKVIDropTarget : public plat::IDropTarget {
 public:
  CKVIDropTarget() = default;

  plat::HResult QueryInterface(plat::InterfaceId id, void** out) override;
  uint32_t AddRef() override;
  // Deletes the object when the count reaches 0.
  uint32_t Release() override;
  plat::HResult DragEnter(plat::DropData* data, uint32_t keyState, plat::DropPoint point,
                          uint32_t* effect) override;
  plat::HResult DragOver(uint32_t keyState, plat::DropPoint point, uint32_t* effect) override;
  plat::HResult DragLeave() override;
  plat::HResult Drop(plat::DropData* data, uint32_t keyState, plat::DropPoint point,
                     uint32_t* effect) override;

  uint32_t references = 0;
  plat::DropData* data = nullptr;

 protected:
  ~CKVIDropTarget() override;
};
