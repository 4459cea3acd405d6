// Byte streams.
#pragma once

class CInStream;

void clearHandleCache();
void closeAllCachedHandles();
