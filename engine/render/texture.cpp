#include "engine/render/texture.h"

#include "engine/base/stub.h"

void initTextureCache(int) { traceStub("initTextureCache"); }
void freeTextureCache() { traceStub("freeTextureCache"); }
