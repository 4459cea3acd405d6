// The scratch stack: short-lived work blocks handed out last-in, first-out from one guarded area.
#pragma once

constexpr int kScratchCapacity = 14336;

void initScratchMemory();
void killScratchMemory();
void* pushScratchMemory(int size);
void popScratchMemory(int size);
