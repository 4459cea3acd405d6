// Model data placed in a caller's managed heap. The heap allocator is still to come: until then
// no model is placed there, and the caller keeps loading it the ordinary way.
#include "engine/base/stub.h"
#include "engine/model/model.h"

bool CModel::loadIntoHeap(CInStream*, CRemHeap*) {
  traceStub("CModel::loadIntoHeap");
  return false;
}
