// The shader tables' life on the device and the choice of one vertex and one pixel shader per
// draw.
#include <string>

#include "directx/rendd3dshader.h"

using namespace plat::gpu;

void createShaders() {
  for (SVertexShaderEntry& e : gVertexShaders) {
    e.handle = 0;
    if (!e.code) continue;
    std::string body = kShaderInclude;
    if (e.declaration == &kBoneLayout) body += kBoneInclude;
    body += e.code;
    reportD3DError(createVertexShader(*e.declaration, body.c_str(), &e.handle), e.name);
  }
  for (SPixelShaderEntry& e : gPixelShaders) {
    e.handle = 0;
    reportD3DError(createPixelShader(e.samplers, e.code, &e.handle), e.name);
  }
  // Nothing else sets pixel-shader constant 0, which three light-map shaders add: it is 0.
  static const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  setPixelShaderConstant(0, zero, 1);
}

void deleteShaders() {
  bool device = deviceExists();
  for (SVertexShaderEntry& e : gVertexShaders) {
    if (e.handle && device) deleteVertexShader(e.handle);
    e.handle = 0;
  }
  for (SPixelShaderEntry& e : gPixelShaders) {
    if (e.handle && device) deletePixelShader(e.handle);
    e.handle = 0;
  }
}

void selectShaders(int vertexShader, int pixelShader, uint32_t recordFormat) {
  const SVertexShaderEntry& v = gVertexShaders[vertexShader];
  // The shading tables also name entries that only have shader code (the basis entries, the
  // projected pre-lit one): the fixed-function pipe draws their records in the records' own form.
  const uint32_t format = v.fvf ? v.fvf : recordFormat;
  reportD3DError(v.handle ? setVertexShader(v.handle) : setFixedVertexFormat(format), "Set vertex shader");
  if (!fixedFunction()) reportD3DError(setPixelShader(gPixelShaders[pixelShader].handle), "Set pixel shader");
  gTransform.constantsDirty = true;
}
