#include "tools/mkdemo/models.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/lib/demoset.h"
#include "tools/lib/smbcrate.h"
#include "tools/mkdemo/pods.h"

bool addDemoModels() {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!tools::buildSmb(tools::makeCrateModel(11, "CRATEPLANK.TIF", "CRATELID.TIF"), &bytes, &error)) {
    fprintf(stderr, "mkdemo: CRATE.SMB: %s\n", error.c_str());
    return false;
  }
  addDemoPodFile("W32MODEL.POD", "models\\CRATE.SMB", bytes);
  if (!tools::buildBst(tools::makeDemoSet(), &bytes, &error)) {
    fprintf(stderr, "mkdemo: DEMO.BST: %s\n", error.c_str());
    return false;
  }
  addDemoPodFile("W32SET.POD", "models\\DEMO.BST", bytes);
  return true;
}
