// Inside the embedded shaders: the vertex layouts and the GLSL shared by the shader tables.
#pragma once

#include "directx/rendd3dlocal.h"

extern const plat::gpu::SVertexLayout kModelLayout;
extern const plat::gpu::SVertexLayout kPackedLitLayout;
extern const plat::gpu::SVertexLayout kLitLayout;
extern const plat::gpu::SVertexLayout kScreenLayout;
extern const plat::gpu::SVertexLayout kBoneLayout;
extern const plat::gpu::SVertexLayout kBasisLayout;
extern const plat::gpu::SVertexLayout kStencilLayout;

extern const char* const kShaderInclude;
extern const char* const kBoneInclude;
