#include "hudshots.h"

#include <algorithm>
#include <vector>

#include "engine/render/imagefile.h"

namespace hudshots {

namespace {

struct SBox {
  const char* value;
  int x0, y0, x1, y1;
};

// Where the cards put each value at 640 x 480: the count right of the weapon's icon, the credits
// over the health bars, the health bar in its slot. Each box is mostly card background.
constexpr SBox kAmmo{"ammunition", 128, 390, 176, 412};
constexpr SBox kCredits{"credits", 488, 366, 566, 390};
constexpr SBox kHealth{"health", 460, 385, 600, 440};

constexpr int kThreeEighthsRange = 96;
// The open yard of the first mission may be lighter than the halls, but not near white.
constexpr double kBrightestMeanGrey = 120.0;

struct SShot {
  const char* name;
  bool firstMission;
  std::vector<SBox> values;
};

// Every shot the campaign takes with the HUD. Where the hero's gun has no count (unlimited
// ammunition: the card shows a heat bar instead) the ammunition box holds no value to read.
const SShot kShots[] = {{"herojet", true, {kCredits, kHealth}},
                        {"hero040", true, {kCredits, kHealth}},
                        {"fire", true, {kCredits, kHealth}},
                        {"hero120", true, {kAmmo, kCredits, kHealth}},
                        {"herocigar", true, {kAmmo, kCredits, kHealth}},
                        {"bosshall", false, {kCredits, kHealth}},
                        {"bosses", false, {kCredits, kHealth}},
                        {"bosses2", false, {kCredits, kHealth}},
                        {"cargo", false, {kAmmo, kCredits, kHealth}},
                        {"cargoboss", false, {kAmmo, kCredits, kHealth}}};

int brightness(uint32_t rgb) {
  return int((((rgb >> 16) & 255) * 299 + ((rgb >> 8) & 255) * 587 + (rgb & 255) * 114) / 1000);
}

double meanGrey(const CImageFile& image) {
  double sum = 0;
  for (int y = 0; y < image.height; y++)
    for (int x = 0; x < image.width; x++) sum += brightness(image.getPixel(x, y));
  return sum / double(image.width * image.height);
}

}  // namespace

void expectLegibleHud(const std::string& shotFolder) {
  for (const SShot& shot : kShots) {
    CImageFile image;
    char reason[kImageErrorSize];
    image.setFileName((shotFolder + "/" + shot.name + ".tga").c_str());
    ASSERT_EQ(image.read(reason), 1) << shot.name << ": " << reason;
    ASSERT_EQ(image.width, 640) << shot.name;
    ASSERT_EQ(image.height, 480) << shot.name;
    if (shot.firstMission) {
      EXPECT_LE(meanGrey(image), kBrightestMeanGrey) << shot.name;
    }
    for (const SBox& box : shot.values) {
      std::vector<int> levels;
      for (int y = box.y0; y < box.y1; y++)
        for (int x = box.x0; x < box.x1; x++) levels.push_back(brightness(image.getPixel(x, y)));
      std::sort(levels.begin(), levels.end());
      // The ink: the brightest fiftieth (a one-digit score inks fewer texels than a twentieth
      // of its box); the background: the middle of the box.
      const size_t inkFrom = levels.size() - levels.size() / 50;
      int ink = 0;
      for (size_t i = inkFrom; i < levels.size(); i++) ink += levels[i];
      ink /= int(levels.size() - inkFrom);
      const int background = levels[levels.size() / 2];
      EXPECT_GE(ink - background, kThreeEighthsRange)
          << shot.name << ": " << box.value << " at " << ink << " over a card at " << background;
    }
  }
}

}  // namespace hudshots
