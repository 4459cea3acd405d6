// How the set turns a world query's probe into its collision query. Stateless.
#pragma once

struct SProbe;
class CCollisionInfo;

// The collision query the set runs for a probe: its shape, class and what it passes through.
void buildProbeQuery(const SProbe& probe, CCollisionInfo* query);
// The same for a damage sweep: asked as damage unless the probe keeps its own class.
void buildDamageQuery(const SProbe& area, CCollisionInfo* query);
