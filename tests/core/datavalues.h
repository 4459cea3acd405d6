// What the numbers-from-data harness (datavalues_test.cpp) shares with the files that add tables to
// it: a row's shape, the edges a field is tried at, and the loaders that more than one table uses.
#pragma once

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "engine/math/vector.h"

class CCharacter;
class COrvexActor;
namespace tools {
struct SCharacterBlock;
struct SPlaced;
struct SSkbSkeleton;
struct SSoftBodyValuesList;
}  // namespace tools

namespace datavalues {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The edges a float field's text can hold, and those of a byte and of a count.
inline const std::vector<float> kFloatEdges = {0.0f, -1.0f, 1e-10f, 3e38f, -3e38f, kNaN, kInf};
inline const std::vector<float> kByteEdges = {0.0f, 255.0f};
inline const std::vector<float> kCountEdges = {0.0f, -1.0f, 2147483520.0f};
// The edges of an int that names a floor or a kind rather than counting: both ends of what a float
// carries exactly.
inline const std::vector<float> kIndexEdges = {0.0f, -1.0f, 2147483520.0f, -2147483648.0f};

enum class EOutcome { kFinite, kRefused };

// What one loaded value offers the harness: the step of one frame, and whether everything the step
// moves is finite.
struct SLoaded {
  std::function<void(float dt)> step;
  std::function<bool()> finite;
};

struct SFieldRow {
  const char* format;  // the kind of file
  const char* file;    // its name as the loader is given it
  const char* field;   // the key or column the value goes to
  std::vector<float> values;
  EOutcome expected;
  // Writes a file holding the value into the current folder and loads it as play does.
  std::function<SLoaded(float value)> load;
};

inline std::vector<float> with(std::vector<float> a, std::initializer_list<float> more) {
  a.insert(a.end(), more);
  return a;
}

bool finite(const CVector& v);

// A table of rows the harness runs after its own; called at namespace scope as the program starts.
using TableOf = const std::vector<SFieldRow>& (*)();
bool addTable(TableOf table);

// Loaders the tables share (defined in datavalues_test.cpp).
COrvexActor* loadMissionActor(const char* className, int32_t version, const std::string& block);
void processSeen(COrvexActor* actor, float dt);
CCharacter* placeHero(const CVector& at);
void moveHero(CCharacter* hero, const CVector& at);
void installWhite(std::initializer_list<const char*> names);
void supplyActorFiles();
// A pickup-like actor of the class in the demo hall, the hero walking over it and away, shot once a
// second.
SLoaded loadPickup(const char* className, int32_t version, const std::string& block);
tools::SPlaced pickupPlace();
// The hero of the demo in the demo hall, loaded from his block (the setter's), walking to and fro
// and shot once a second; gHeroSkeletonChange, when set, changes his skeleton first.
SLoaded loadHero(void (*set)(tools::SCharacterBlock&, int32_t&, float), float value);
extern std::function<void(tools::SSkbSkeleton&)> gHeroSkeletonChange;
SLoaded loadSoftBody(void (*set)(tools::SSoftBodyValuesList&, float), float value);
std::string readFile(const std::string& path);

}  // namespace datavalues
