#include "shape/edtools.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/textutil.h"
#include "platform/window/msgbox.h"

CEditorTools gEditorTools;

void CEditorTools::warning(const char* format, ...) {
  char text[1024];
  va_list ap;
  va_start(ap, format);
  vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  messageBox("Warning", text, colours[6]);
}

// The kit's own drawn boxes come with the tool windows; until then the system box serves.
void CEditorTools::messageBox(const char* caption, const char* text, uint32_t) {
  plat::messageBox(caption, text, plat::MsgButtons::Ok);
}

void CEditorTools::beginBusy() { busyCount++; }
void CEditorTools::endBusy() {
  if (busyCount > 0) busyCount--;
}

void CEditorTools::formatByteSize(double bytes, char* out) { ::formatByteSize(bytes, out); }
