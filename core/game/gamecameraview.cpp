#include "core/state/gamecamera.h"

#include "engine/base/stub.h"

void CGameCamera::update(float) { traceStub("CGameCamera::update"); }

void CGameCamera::advancePath(float) { traceStub("CGameCamera::advancePath"); }

void CGameCamera::renderView() { traceStub("CGameCamera::renderView"); }
