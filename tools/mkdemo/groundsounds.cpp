/*
 * Fills the sound pod with synthesized noise bursts and lists each sample it writes. One lambda
 * serves every name: it makes the noise, stops if the pod already holds that file, and otherwise
 * stores the WAV and appends its list entry. The first writer of a name wins, so sounds meant to
 * take precedence must be in the pod before this runs.
 */
#include "tools/mkdemo/groundsounds.h"

#include <string>

#include "tools/lib/wavwriter.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/sounds.h"

namespace groundsounds {

constexpr int kRate = 22050;

// The footstep sound sets: the hero's boots, the creatures' claws, the bosses' own, and the set
// of a character that names none.
const char* const kFootstepSets[] = {"FOOTSTEP-BOOT",         "FOOTSTEP-CLAW-BIG",   "FOOTSTEP-CLAW-MED",
                                     "FOOTSTEP-CLAW-SMALL",   "FOOTSTEP-BOSS-ROACH", "FOOTSTEP-BOSS-PIRANHA",
                                     "footstep-str-0"};
// Every ground's footstep code.
const char* const kGroundCodes[] = {"ct", "dt", "mt", "wt", "wd", "mb", "cp",
                                    "bd", "gl", "gr", "sn", "ra", "no", "df"};
constexpr int kFootstepVariants = 4;

}  // namespace groundsounds

void addGroundDemoSounds(std::vector<tools::SSampleListEntry>* list) {
  using namespace groundsounds;
  const tools::SWavFormat format{16, 1, kRate};
  int seed = 300;
  const auto add = [&](const std::string& name, float seconds, float amplitude) {
    // The seed advances before the check for an existing file, so a skipped name still uses one up
    // and the noise of later names stays the same whatever the pod held.
    const std::vector<float> values = atEffectLevel(tools::makeNoise(seconds, kRate, 1, seed++, amplitude, seconds / 2));
    const std::string file = "sound\\" + name + ".wav";
    if (findDemoPodFile("W32SOUND.POD", file)) return;  // the roach boss's own steps come first
    addDemoPodFile("W32SOUND.POD", file, tools::buildWav(format, values));
    list->push_back(tools::describeWav(name, format, values.size()));
  };
  // Seven sets on fourteen grounds in four variants make 392 names, from FOOTSTEP-BOOT-ct-1 on.
  for (const char* set : kFootstepSets)
    for (const char* ground : kGroundCodes)
      for (int variant = 1; variant <= kFootstepVariants; variant++)
        add(std::string(set) + "-" + ground + "-" + std::to_string(variant), 0.08f, 0.15f);
  for (const char* hit : {"bodyhit-bullet1", "bodyhit-bullet2", "bodyhit-bullet3"}) add(hit, 0.1f, 0.3f);
  for (const char* shatter : {"shat_wood1", "shat_wood2", "shat_glass01", "shat_glass02"}) add(shatter, 0.4f, 0.4f);
  add("cattle-prod", 0.6f, 0.3f);
}
