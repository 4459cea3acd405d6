// Until the shadow-volume meshes exist no packet holds one; their module replaces this.
#include "engine/base/fatal.h"
#include "engine/render/rendpkt.h"

void destroyShadowMesh(CManifoldMesh* mesh) {
  if (mesh) FATAL("destroyShadowMesh - no shadow-volume meshes in this build");
}
