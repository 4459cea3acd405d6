// Fuzz target: one character's property block read at a chosen layout (the first byte), as a hero
// or as a creature with up to three hands (the second byte), then saved again: the carry-hand
// groups, the old layouts' dropped keys and skipped lines, and the creature part come from the text.
#include <cstdint>
#include <string>
#include <vector>

#include "core/characters/mainchar.h"
#include "core/characters/character.h"
#include "engine/base/kvstream.h"
#include "fuzzsupport.h"
#include "tools/lib/characterwriter.h"

namespace characterblock {

SActorType gFuzzCreatureType;
const SActorTypeRegistration kFuzzCreatureRegistration(&gFuzzCreatureType, "CFuzzCreature", nullptr, nullptr, 1,
                                                       &gCharacterType, 0);

class CFuzzCreature : public CCharacter {
 public:
  SActorType* getActorType() override { return &gFuzzCreatureType; }
};

void read(CCharacter* character, int hands, std::vector<uint8_t>& text) {
  if (hands > 0) {
    character->numCarryHands = hands;
    character->carryHands = new SCarryHand[size_t(hands)];
  }
  CInStreamMemory in(text.data(), int(text.size()));
  character->load(&in);
  COutStreamMemory out;
  character->save(&out);
}

std::string seed(int version, bool hero, int hands, const std::string& block) {
  return std::string(1, char(version - 1)) + std::string(1, char((hero ? 4 : 0) | hands)) + block;
}

}  // namespace characterblock

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace characterblock;
  if (size < 2) return 0;
  std::vector<uint8_t> copy(data + 2, data + size);
  const int version = 1 + data[0] % kCharacterLatestVersion;
  const bool hero = (data[1] & 4) != 0;
  const int hands = data[1] & 3;
  fuzz::guarded([&] {
    gCharacterType.loadVersionValue = version;
    if (hero) {
      CMainCharacter character;
      read(&character, hands, copy);
    } else {
      CFuzzCreature character;
      read(&character, hands, copy);
    }
  });
  gCharacterType.loadVersionValue = kCharacterLatestVersion;
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  using characterblock::seed;
  for (int version : {1, 4, 5, 11, 16, 19}) {
    tools::SCharacterBlock creature;
    creature.className = "CFuzzCreature";
    creature.name = "beast";
    creature.version = version;
    creature.carried = {{0, "", 1, 2, 3, 0, 0.5f, 0}, {2, "", 0, 0, 0, 0, 0, 0}};
    creature.patrolNamePattern = "path*";
    fuzz::putSeed(folder, "creature" + std::to_string(version), seed(version, false, 3, tools::buildCharacterBlock(creature)));
    tools::SCharacterBlock hero = creature;
    hero.className = "CMainCharacter";
    hero.name = "hero";
    hero.hero = true;
    hero.carried.clear();
    fuzz::putSeed(folder, "hero" + std::to_string(version), seed(version, true, 0, tools::buildCharacterBlock(hero)));
  }
}
