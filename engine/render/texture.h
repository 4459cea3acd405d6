// The texture cache.
#pragma once

void initTextureCache(int entries);
void freeTextureCache();
