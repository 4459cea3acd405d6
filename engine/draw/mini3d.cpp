#include "engine/draw/mini3d.h"

#include "engine/base/stub.h"
#include "wincore/winrun.h"

SDisplay gDisplay;

void CMini3D::init() { traceStub("CMini3D::init"); }
bool CMini3D::openRenderer() {
  traceStub("CMini3D::openRenderer");
  return true;
}
void CMini3D::closeRenderer() { traceStub("CMini3D::closeRenderer"); }
void CMini3D::freeMemory() { traceStub("CMini3D::freeMemory"); }
void CMini3D::present() { processMessages(); }
