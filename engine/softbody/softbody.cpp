/*
 * Its one function only passes its own name to traceStub.
 */
#include "engine/softbody/softbody.h"

#include "engine/base/stub.h"

void resetSoftBsimValuesCache() { traceStub("resetSoftBsimValuesCache"); }
