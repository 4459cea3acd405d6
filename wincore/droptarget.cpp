/*
 * Keeps one reference on the dragged data from DragEnter until DragLeave, Drop or the destructor
 * gives it back.
 */
#include "wincore/droptarget.h"

CKVIDropTarget::~CKVIDropTarget() { DragLeave(); }

plat::HResult CKVIDropTarget::QueryInterface(plat::InterfaceId id, void** out) {
  if (!out) return plat::kEInvalidArg;
  if (id == plat::InterfaceId::Unknown || id == plat::InterfaceId::DropTarget) {
    AddRef();
    *out = this;
    return plat::kSOk;
  }
  *out = nullptr;
  return plat::kENoInterface;
}

// The count starts at 0, so whoever creates the object must take a reference before a Release can
// end its life.
uint32_t CKVIDropTarget::AddRef() { return ++references; }

uint32_t CKVIDropTarget::Release() {
  uint32_t left = --references;
  if (left == 0) delete this;
  return left;
}

plat::HResult CKVIDropTarget::DragEnter(plat::DropData* newData, uint32_t keyState, plat::DropPoint point,
                                        uint32_t* effect) {
  // Gives back the data of a drag still held, whose reference would be lost once the pointer is
  // overwritten.
  DragLeave();
  if (!newData) return plat::kEInvalidArg;
  newData->addRef();
  data = newData;
  return DragOver(keyState, point, effect);
}

plat::HResult CKVIDropTarget::DragOver(uint32_t keyState, plat::DropPoint point, uint32_t* effect) {
  if (!data) return plat::kEUnexpected;
  if (effect) *effect = plat::kDropEffectCopy;
  return plat::kSOk;
}

plat::HResult CKVIDropTarget::DragLeave() {
  if (data) data->release();
  data = nullptr;
  return plat::kSOk;
}

plat::HResult CKVIDropTarget::Drop(plat::DropData* dropped, uint32_t keyState, plat::DropPoint point,
                                   uint32_t* effect) {
  // A drop without an accepted DragEnter is refused.
  if (!data) return plat::kEUnexpected;
  return DragLeave();
}
