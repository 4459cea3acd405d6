#include "core/world/water.h"

#include "engine/base/stub.h"

CWater* gWaterGrid = nullptr;

void CWater::setup(float firstParameter) {
  traceStub("CWater::setup");
  height = firstParameter;
}

void CWater::free() { traceStub("CWater::free"); }

void CWater::step(float) { traceStub("CWater::step"); }

void CWater::setHeight(float a, float) {
  traceStub("CWater::setHeight");
  height = a;
}

float CWater::getHeight(const CVector&) const { return height; }

void CWater::render() { traceStub("CWater::render"); }
