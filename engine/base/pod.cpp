#include "engine/base/pod.h"

#include "engine/base/stub.h"

void CPod::init() { traceStub("CPod::init"); }
void CPod::dismountAll() { traceStub("CPod::dismountAll"); }
bool podGetFileInfoHook(SFileInfo*) { return false; }
