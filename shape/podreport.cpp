/*
 * Shows a pod audit's status, progress and failed entries in the kit's windows, through a constant
 * table of callbacks that installPodAuditReport hands to the audit. The progress and failure
 * callbacks choose between window and log by gEdFont, while status makes no such test.
 */
#include "shape/podreport.h"

#include "engine/base/fatal.h"
#include "engine/base/podaudit.h"
#include "shape/edtools.h"
#include "shape/picklist.h"

namespace {

// Before the application hands the kit its font the reports go to the debug log.
bool gProgressOpen = false;

void status(const char* text) { CEditorTools::status("%s", text); }

void openProgress(const char* title) {
  // Decided once per progress run: if the font arrives midway, the update and close calls still
  // leave alone a window that was not opened.
  gProgressOpen = gEdFont != nullptr;
  if (gProgressOpen)
    CEditorTools::openPercentageWindow(title, kProgressText);
  else
    debugPrintf("%s\n", title);
}

void updateProgress(double done, double total, const char* text) {
  if (gProgressOpen) CEditorTools::updatePercentageWindow(done, total, text);
}

void closeProgress() {
  if (gProgressOpen) CEditorTools::closePercentageWindow();
  gProgressOpen = false;
}

void showFailures(const char* title, const char* const* names, int count) {
  if (!gEdFont) {
    debugPrintf("%s\n", title);
    for (int i = 0; i < count; i++) debugPrintf("  %s\n", names[i]);
    return;
  }
  CPickList list;
  for (int i = 0; i < count; i++) list.add(names[i]);
  list.setCancelButtonText(nullptr);
  list.run(title, 0, 0);
}

const SPodAuditReport kReport = {status, openProgress, updateProgress, closeProgress, showFailures};

}  // namespace

void installPodAuditReport() { setPodAuditReport(&kReport); }
