/*
 * Exercises CGlobalVarTable, which ties a label and a name to a variable owned by the caller,
 * together with a range and a step. The tests change values through the table and look at the
 * variables themselves, or change the variables and read them back through the table. They also
 * cover registering a name twice, the limit on labels, the cutting of long names and the text
 * dump.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/globvar.h"
#include "engine/base/kvstream.h"
#include "testutil.h"

namespace {

// The stream's data is taken with its length, so no terminator is needed.
std::string dumpOf(const CGlobalVarTable& table) {
  COutStreamMemory out;
  table.dump(&out);
  return std::string(reinterpret_cast<const char*>(out.data()), size_t(out.highWaterMark()));
}

TEST(GlobalVars, RegisterQueryAndChange) {
  CGlobalVarTable table;
  // Constructing a table makes it the global one, which dumpVarTableToFile depends on because it
  // is given no table.
  EXPECT_EQ(gVarTable, &table);
  float height = 0.95f;
  int32_t count = 2;
  uint8_t flag = 0;
  ASSERT_NE(table.addVariable("Camera", "Height", &height, kGlobalVarFloat, -8, 10, 0.1f), nullptr);
  table.addVariable("Gun", "maxAmmoCount", &count, kGlobalVarInt, 0, 1000, 3);
  table.addBool("Gun", "enabled", &flag);

  EXPECT_EQ(table.getLabelCount(), 2);
  EXPECT_STREQ(table.getLabel(0), "Camera");
  EXPECT_STREQ(table.getLabel(1), "Gun");
  EXPECT_EQ(table.getLabel(2), nullptr);
  EXPECT_EQ(table.getLabel(-1), nullptr);
  EXPECT_EQ(table.getVariableCount("Gun"), 2);
  EXPECT_STREQ(table.getVariableName("Gun", 1), "enabled");
  // An index past the end gives this text and not null, although the label itself exists. A bad
  // label index, in contrast, gives null.
  EXPECT_STREQ(table.getVariableName("Gun", 2), "No label match");
  EXPECT_FLOAT_EQ(table.getMin("Camera", "Height"), -8);
  EXPECT_FLOAT_EQ(table.getMax("Gun", "enabled"), 1);
  EXPECT_FLOAT_EQ(table.getStep("Gun", "maxAmmoCount"), 3);
  EXPECT_FLOAT_EQ(table.getValue("Nobody", "Nothing"), 0);

  // 9.95 plus the step of 0.1 would be 10.05.
  table.setValue("Camera", "Height", 9.95f);  // up to the maximum, not past it
  table.increment("Camera", "Height");
  EXPECT_FLOAT_EQ(height, 10);
  table.decrement("Gun", "maxAmmoCount");  // 2 - 3 stops at the minimum
  EXPECT_EQ(count, 0);
  // setValue does not apply the registered range: -1.7 is cut towards zero to -1, below the
  // minimum of 0. Only the steps stop at the limits.
  table.setValue("Gun", "maxAmmoCount", -1.7f);
  EXPECT_EQ(count, -1);
  // A flag does not truncate as an integer does: 0.5 turns it on.
  table.setValue("Gun", "enabled", 0.5f);
  EXPECT_EQ(flag, 1);
  table.setValue("Gun", "maxAmmoCount", 1e20f);  // kept inside the integer's range
  EXPECT_EQ(count, INT32_MAX);
  // Goes back to the value the variable had when it was registered.
  table.reset("Gun", "maxAmmoCount");
  EXPECT_EQ(count, 2);
  table.setValue("Nobody", "Nothing", 3);  // ignored
}

TEST(GlobalVars, FloatsFlagsAndReRegistration) {
  CGlobalVarTable table;
  float a = 0.25f, b = 0.5f;
  uint8_t flag = 1;
  SGlobalVar* first = table.addFloat("HDR FX", "Exposure", &a);
  // The same label and name give back the same entry. It now points to b, while the new range and
  // step are ignored.
  SGlobalVar* again = table.addVariable("HDR FX", "Exposure", &b, kGlobalVarFloat, 5, 6, 7);
  EXPECT_EQ(first, again);
  EXPECT_EQ(table.getVariableCount("HDR FX"), 1);
  EXPECT_FLOAT_EQ(table.getValue("HDR FX", "Exposure"), 0.5f);  // the second variable
  EXPECT_FLOAT_EQ(table.getMax("HDR FX", "Exposure"), 1);        // the first range stays
  EXPECT_FLOAT_EQ(table.getStep("HDR FX", "Exposure"), 0.1f);
  b = 0.95f;
  table.increment("HDR FX", "Exposure");
  EXPECT_FLOAT_EQ(b, 1);

  // A flag's range is always 0..1 in steps of 1.
  table.addVariable("HDR FX", "Enable HDR", &flag, kGlobalVarFlag, 3, 9, 4);
  EXPECT_FLOAT_EQ(table.getMin("HDR FX", "Enable HDR"), 0);
  EXPECT_FLOAT_EQ(table.getMax("HDR FX", "Enable HDR"), 1);
  // The flag is 1 already, so the step up has to stop there.
  table.increment("HDR FX", "Enable HDR");
  EXPECT_EQ(flag, 1);
  table.decrement("HDR FX", "Enable HDR");
  EXPECT_EQ(flag, 0);
}

TEST(GlobalVars, LabelSlots) {
  CGlobalVarTable table;
  // One variable more than there are labels, for the label that must be refused. The literal 128
  // below has to follow kMaxLabels if that changes.
  int32_t v[CGlobalVarTable::kMaxLabels + 1] = {};
  char label[16];
  for (int i = 0; i < CGlobalVarTable::kMaxLabels; i++) {
    snprintf(label, sizeof label, "L%d", i);
    ASSERT_NE(table.addVariable(label, "v", &v[i], kGlobalVarInt, 0, 1, 1), nullptr);
  }
  EXPECT_EQ(table.addVariable("one too many", "v", &v[128], kGlobalVarInt, 0, 1, 1), nullptr);
  EXPECT_EQ(table.getLabelCount(), 128);

  // Removing the last variable of a label frees its slot; the others keep their order.
  table.removeVariable("L1", "v");
  EXPECT_EQ(table.getLabelCount(), 127);
  EXPECT_STREQ(table.getLabel(0), "L0");
  // Free slots are skipped in the numbering, so L2 moves up to index 1 until the slot is used
  // again.
  EXPECT_STREQ(table.getLabel(1), "L2");
  table.removeVariable("L1", "v");  // unknown now: nothing happens
  ASSERT_NE(table.addVariable("again", "v", &v[128], kGlobalVarInt, 0, 1, 1), nullptr);
  EXPECT_STREQ(table.getLabel(1), "again");  // took the freed slot
}

TEST(GlobalVars, LongLabelsAndNamesAreCutAlike) {
  CGlobalVarTable table;
  float f = 0;
  std::string longLabel(80, 'L'), longName(90, 'n');
  SGlobalVar* v = table.addFloat(longLabel.c_str(), longName.c_str(), &f);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(std::string(v->label), longLabel.substr(0, 63));
  // The full 80 characters still find the entry, because a lookup cuts its key to 63 just as
  // registering did.
  EXPECT_EQ(table.getVariableCount(longLabel.c_str()), 1);
  EXPECT_STREQ(table.getVariableName(table.getLabel(0), 0), longName.substr(0, 63).c_str());
  table.removeVariable(longLabel.c_str(), longName.c_str());
  EXPECT_EQ(table.getLabelCount(), 0);
}

TEST(GlobalVars, Dump) {
  CGlobalVarTable table;
  EXPECT_EQ(dumpOf(table), "VarTable Output\n---------------\n---------------\n");
  float speed = 0.5f;
  int32_t mode = 3;
  table.addFloat("crab", "speed", &speed);
  table.addVariable("HDR FX", "HDR Type", &mode, kGlobalVarInt, 0, 3, 1);
  table.addFloat("crab", "courage", &speed);
  // Lines are grouped by label: courage was added last but follows speed, ahead of the HDR entry.
  EXPECT_EQ(dumpOf(table),
            "VarTable Output\n---------------\n"
            "crab : speed : 0.5\ncrab : courage : 0.5\nHDR FX : HDR Type : 3\n"
            "---------------\n");

  testutil::TempFolder dir;
  dumpVarTableToFile((dir / "vars.txt").c_str());
  EXPECT_NE(testutil::readText(dir / "vars.txt").find("HDR FX : HDR Type : 3"), std::string::npos);
}

}  // namespace
