// Models, skeletons, deformable models and lip sync: managers and package handlers.
#pragma once

#include <cstdint>

class CInStream;

void initSkeletonTrigTables();
void packageHandler__smf(uint32_t tag, const char* name, CInStream* stream);
void packageHandler__skl(uint32_t tag, const char* name, CInStream* stream);
void packageHandler__dfm(uint32_t tag, const char* name, CInStream* stream);
void packageHandler__lip(uint32_t tag, const char* name, CInStream* stream);
void modelManager_reset();
void resetDeformableModelManager();
void resetSkeletonManager();
void shutdownSkeletons();
