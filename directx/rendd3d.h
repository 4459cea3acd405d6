// The hardware back end behind the render API table: its registration and its export table.
// Its records and globals are in directx/rendd3dlocal.h, for its own sources and its tests.
#pragma once

struct SRenderApi;

// Fills the table with this back end's 83 entries.
void fillRenderApi(SRenderApi* api);
// Registers the back end with the binder when an OpenGL context can be had; otherwise the
// table stays unbound and the program draws in software. Returns whether it registered.
bool registerRenderBackEnd();
