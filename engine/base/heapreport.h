// A listing of the C runtime's heap.
#pragma once

class COutStream;

// One line per heap entry ("%08X %4s %d"), then the walk's final status line.
void heapReport(COutStream* out);
