#include "tools/mkdemo/creatureprops.h"

#include <cstdio>
#include <string>

#include "tools/lib/blocktext.h"
#include "tools/lib/boxpropwriter.h"
#include "tools/lib/characterwriter.h"
#include "tools/lib/democreature.h"
#include "tools/lib/propwriter.h"
#include "tools/lib/spawnwriter.h"
#include "tools/lib/triggerwriter.h"
#include "tools/lib/wavwriter.h"
#include "tools/mkdemo/models.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/sounds.h"
#include "tools/mkdemo/sprayfx.h"
#include "tools/mkdemo/textures.h"

namespace creatureprops {

constexpr int kRate = 22050;
constexpr float kQuarterTurn = 1.5707964f;
constexpr const char* kGroup = "arena";
// Raised with the arena's creatures: the fight is on.
constexpr const char* kFightFlag = "arenaFight";

struct SClassModel {
  const char* className;
  const char* file;  // the model's and skeleton's base name as the pods hold them
  const char* texture;
};
const SClassModel kModels[] = {{"CBeast", "enemy_beast", "CRATELID.TIF"},
                               {"CCrab", "enemy_crab", "GUNMETAL.TIF"},
                               {"CCrawler", "ENEMY_CRAWLER", "CRATEPLANK.TIF"},
                               {"CDog", "enemy_dog", "CRATELID.TIF"},
                               {"CSpider", "enemy_spider", "GUNMETAL.TIF"}};

void addModels() {
  for (const SClassModel& m : kModels) {
    tools::SDemoCreature c = tools::demoCreatureOf(m.className);
    c.name = m.file;
    std::vector<uint8_t> bytes;
    std::string error;
    if (tools::buildSkb(tools::makeCreatureSkeleton(c), &bytes, &error))
      addDemoPodFile("COMMON.POD", std::string("data\\") + m.file + ".SKB", bytes);
    if (tools::buildBfm(tools::makeCreatureModel(c, (std::string(m.file) + ".skl").c_str(), m.texture), &bytes, &error))
      addDemoPodFile("W32MODEL.POD", std::string("models\\") + m.file + ".BFM", bytes);
    if (!error.empty()) fprintf(stderr, "mkdemo: %s: %s\n", m.file, error.c_str());
  }
  addDemoModel("dog_bullet.SMB", tools::makeBoxModel(0.4f, 0.4f, 0.4f, "WHITE.TIF"));
  addDemoPatternTexture("inferno.tex", 16, [](int x, int y) { return (x * 3 + y * 5) % 7 < 3 ? 0xFFFFC040u : 0xFFFF5010u; });
  SSprayShape breath;
  breath.direction = "0 0 1";
  breath.emitAngles = "15 15 0";
  breath.startSize = "0.5";
  breath.endSize = "1.2";
  addDemoEffectFile("fireBreath.fx", sprayFx("fireBreath", "SMOKE.TIF", "255 160 40", 60, 12, 0.5f, breath));
  addDemoEffectFile("dogBullet.fx", sprayFx("dogBullet", "SPARK.TIF", "120 255 80", 40, 1, 0.3f));
}

void replaceFirst(std::string* text, const std::string& from, const std::string& to) {
  const size_t at = text->find(from);
  if (at != std::string::npos) text->replace(at, from.size(), to);
}

// A creature's block out of the world: its character's properties, then its model's name; in the
// arena's group unless a spawn is to bring it in.
std::string creatureBlock(const tools::SCharacterBlock& b, const std::string& modelName) {
  std::string out = tools::buildCreatureBlock(b, modelName);
  if (b.spawnType != 2) return inArenaGroup(out);
  replaceFirst(&out, tools::blockLine("1", "enabled"), tools::blockLine("0", "enabled"));
  return out;
}

struct SPlacedCreature {
  const char* className;
  const char* name;
  const char* model;
  float x, y, z, heading;
  const char* post;     // the actor it guards, or null
  const char* patrol;   // its patrol points' name pattern, or null
};

}  // namespace creatureprops

std::string inArenaGroup(std::string block) {
  using namespace creatureprops;
  replaceFirst(&block, tools::blockLine("1", "enabled"), tools::blockLine("0", "enabled"));
  replaceFirst(&block, tools::blockLine("\"\"", "group"), tools::blockLine("\"" + std::string(kGroup) + "\"", "group"));
  return block;
}

void addCreatureDemoActors(tools::SMissionFile& mission) {
  using namespace creatureprops;
  addModels();
  mission.classes.insert(mission.classes.end(),
                         {{"CBeast", 1}, {"CCrab", 1}, {"CCrawler", 1}, {"CDog", 1}, {"CSpider", 1}, {"CSpawn", 1}});
  // The crab's post, a marker toward the arena's north wall, clear of it by more than a crab's
  // width so that a blast's knock-back cannot press the crab into it.
  tools::STriggerBlock post;
  post.name = "crabPost01";
  post.x = 67, post.z = 16.2f;
  post.width = post.depth = post.height = 1;
  post.onName = post.offName = "none";
  mission.actors.push_back({post.className, post.name, tools::buildTriggerBlock(post)});

  const float west = -kQuarterTurn;  // facing the doorway
  const SPlacedCreature creatures[] = {
      {"CBeast", "beast01", "enemy_beast.dfm", 70.5f, 0, 12.5f, west, nullptr, nullptr},
      {"CCrab", "crabPosted01", "enemy_crab.dfm", 67, 0, 16.2f, west, "crabPost01", nullptr},
      {"CCrab", "crabPatrol01", "enemy_crab.dfm", 65.5f, 0, 6, west, nullptr, "arn*"},
      {"CCrawler", "crawler01", "ENEMY_CRAWLER.dfm", 70.5f, 0, 9.5f, west, nullptr, nullptr},
      {"CDog", "dog01", "enemy_dog.dfm", 70.5f, 0, 6, west, nullptr, nullptr},
      {"CDog", "dog02", "enemy_dog.dfm", 75.5f, 6, 13.5f, west, nullptr, nullptr},  // on the ledge
      {"CSpider", "spider01", "enemy_spider.dfm", 65.5f, 0, 12.5f, west, nullptr, nullptr},
      {"CSpider", "spider02", "enemy_spider.dfm", 75.5f, 0, 1.2f, west, nullptr, nullptr},
  };
  for (const SPlacedCreature& p : creatures) {
    tools::SCharacterBlock b;
    b.className = p.className;
    b.name = p.name;
    b.x = p.x, b.y = p.y, b.z = p.z;
    b.spawnType = 0;  // not to be reused by a spawn
    if (p.post) b.ourPost = p.post;
    if (p.patrol) b.patrolNamePattern = p.patrol;
    std::string block = creatureBlock(b, p.model);
    const size_t orient = block.find(tools::blockLine("0,0,0", "orient"));
    if (orient != std::string::npos)
      block.replace(orient, tools::blockLine("0,0,0", "orient").size(),
                    tools::blockLine("0,0," + tools::blockNumber(p.heading), "orient"));
    mission.actors.push_back({p.className, p.name, block});
  }
  // The reserve: out of the world until a spawn marker asks for a dog.
  tools::SCharacterBlock reserve;
  reserve.className = "CDog";
  reserve.name = "reserveDog01";
  reserve.x = 79, reserve.z = 2;
  reserve.spawnType = 2;
  mission.actors.push_back({"CDog", reserve.name, creatureBlock(reserve, "enemy_dog.dfm")});

  // The hero at the doorway brings the arena's creatures into the world, once, and starts the
  // fight.
  tools::STriggerBlock door;
  door.name = "arenaDoorTrigger";
  door.x = 58, door.z = 4;
  door.width = 2, door.depth = 4;
  door.triggerType = 1;
  door.whoTriggers = 0;
  door.onName = std::string("createActorGroup(") + kGroup + "); flagOn(" + kFightFlag + ")";
  door.offName = "none";
  mission.actors.push_back({door.className, door.name, tools::buildTriggerBlock(door)});
  // Inside the doorway: a dog from the arena's far side.
  tools::SSpawnTriggerBlock zone;
  zone.name = "arenaSpawn01";
  zone.x = 62, zone.z = 4;
  zone.triggerType = 2;
  zone.markers[0] = "arenaSpawnMark01";
  tools::SSpawnBlock marker;
  marker.name = zone.markers[0];
  marker.x = 72, marker.z = 16;
  marker.enemySpawnType = 7;  // a dog
  mission.actors.push_back({"CSpawn", marker.name, tools::buildSpawnBlock(marker)});
  mission.actors.push_back({"CSpawnTrigger", zone.name, tools::buildSpawnTriggerBlock(zone)});

  // Grenades dropped from under the arena's ceiling toward the doorway, where the creatures meet
  // the hero (the blasts spare him), from the fight's start. Each blast lights everything within
  // 200 units for its first moments, the yard included: dropped from the level's start they kept
  // the yard and the HUD's cards over it washed in their orange light.
  tools::SEmitterBlock grenades;
  grenades.name = "arenaGrenades";
  grenades.active = 0;
  grenades.eventOn = kFightFlag;
  grenades.x = kArenaGrenadeX, grenades.y = kArenaGrenadeY, grenades.z = kArenaGrenadeZ;
  grenades.heading = west;
  grenades.emitterType = 18;
  grenades.periodicFlag = 1;
  grenades.minEmitTime = grenades.maxEmitTime = 0.3f;
  grenades.minWaitTime = 0.6f, grenades.maxWaitTime = 1.0f;
  grenades.emitPeriod = 0.25f;
  grenades.bloodVel = 3;
  grenades.spread = 30;
  grenades.fxName = "";
  mission.actors.push_back({"CEmitter", grenades.name, tools::buildEmitterBlock(grenades)});
}

void addCreatureDemoSounds(std::vector<tools::SSampleListEntry>* list) {
  const tools::SWavFormat format{16, 1, creatureprops::kRate};
  uint32_t seed = 700;
  float pitch = 90;
  for (const char* base : {"ene_beast", "ene_crab", "ene_crawler", "ene_dog", "ene_spiderdog"}) {
    std::vector<std::pair<std::string, std::vector<float>>> takes;
    const std::string b = base;
    takes.push_back({b + "-ambient-a-01", tools::makeTone(pitch, 0.6f, creatureprops::kRate, 1, 0.08f)});
    takes.push_back({b + "-hurt-a-01", tools::makeNoise(0.3f, creatureprops::kRate, 1, seed++, 0.15f, 0.1f)});
    takes.push_back({b + "-die-a-01", tools::makeNoise(0.7f, creatureprops::kRate, 1, seed++, 0.15f, 0.4f)});
    for (int i = 1; i <= 6; i++)
      takes.push_back({b + "-attacksuccess-a-0" + std::to_string(i),
                       tools::makeTone(pitch * 2 + 20.0f * float(i), 0.25f, creatureprops::kRate, 1, 0.1f)});
    pitch += 25;
    for (const auto& [name, raw] : takes) {
      const std::vector<float> values = atEffectLevel(raw);
      addDemoPodFile("W32SOUND.POD", "sound\\" + name + ".wav", tools::buildWav(format, values));
      list->push_back(tools::describeWav(name, format, values.size()));
    }
  }
}
