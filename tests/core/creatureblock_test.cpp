// The creatures' saved block: the character's keys, then the model's name. The golden block loads
// into every pattern creature class and saves back unchanged; QUELMAR_GOLDEN_UPDATE=1 writes it
// again from the save.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "actorfixture.h"
#include "core/creatures/beast.h"
#include "core/creatures/crab.h"
#include "core/creatures/crawler.h"
#include "core/creatures/dog.h"
#include "core/creatures/spider.h"
#include "tools/lib/democreature.h"
#include "tools/lib/files.h"

namespace creatureblocktest {

using namespace actortest;

const char* const kGoldenPath = QUELMAR_TEST_DATA "/creatures/beast-v1.txt";

std::string golden() {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(tools::readFile(kGoldenPath, bytes));
  return std::string(bytes.begin(), bytes.end());
}

bool updating() {
  const char* v = getenv("QUELMAR_GOLDEN_UPDATE");
  return v && *v && strcmp(v, "0") != 0;
}

// The block with its class name in the opening and closing lines changed.
std::string asClass(std::string block, const std::string& className) {
  for (size_t at = block.find("CBeast"); at != std::string::npos; at = block.find("CBeast", at + className.size()))
    block.replace(at, 6, className);
  return block;
}

template <class T>
void expectRoundTrip(const std::string& block, const char* className) {
  SCOPED_TRACE(className);
  const std::string text = asClass(block, className);
  T creature;
  loadBlock(&creature, text);
  EXPECT_STREQ(creature.name, "beast01");
  EXPECT_STREQ(creature.model.modelName, "enemy_beast.dfm");
  EXPECT_EQ(creature.hitPoints, 150.0f);
  EXPECT_EQ(creature.guardDistance, 64.0f);
  EXPECT_EQ(creature.victimHeight, 200.0f);
  EXPECT_EQ(creature.evasiveness, 0.625f);
  EXPECT_EQ(creature.courage, 0.75f);
  EXPECT_EQ(creature.perception, 0.9375f);
  EXPECT_EQ(creature.aggression, 0.6875f);
  EXPECT_EQ(saveBlock(&creature), text);
}

TEST(CreatureBlock, TheGoldenBlockRoundTripsInEveryPatternClass) {
  if (updating()) {
    CBeast beast;
    loadBlock(&beast, tools::buildCreatureBlock("CBeast", "beast01", 12, 0, 4, "enemy_beast.dfm"));
    beast.hitPoints = beast.maxHitPoints = 150;
    beast.guardDistance = 64;
    beast.victimHeight = 200;
    // Tuning values that differ, so that a key read into the wrong field shows.
    beast.evasiveness = 0.625f, beast.courage = 0.75f, beast.marksmanship = 0.875f;
    beast.awareness = 1, beast.perception = 0.9375f, beast.intelligence = 0.5625f, beast.aggression = 0.6875f;
    const std::string saved = saveBlock(&beast);
    EXPECT_TRUE(tools::writeFile(kGoldenPath, saved));
  }
  const std::string block = golden();
  ASSERT_FALSE(block.empty());
  expectRoundTrip<CBeast>(block, "CBeast");
  expectRoundTrip<CCrab>(block, "CCrab");
  expectRoundTrip<CCrawler>(block, "CCrawler");
  expectRoundTrip<CDog>(block, "CDog");
  expectRoundTrip<CSpider>(block, "CSpider");
}

}  // namespace creatureblocktest
