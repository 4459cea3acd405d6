#include "core/world/portalset.h"

#include "engine/base/stub.h"

CPortalSet gPortalSet;

void CPortalSet::startUp() {}
void CPortalSet::shutDown() { traceStub("CPortalSet::shutDown"); }
