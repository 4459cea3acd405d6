#include "hudshots.h"

#include <algorithm>
#include <vector>

#include "engine/render/imagefile.h"

namespace hudshots {

namespace {

struct SBox {
  int x0, y0, x1, y1;
};

// Where the cards put each value at 640 x 480: the count right of the weapon's icon, the credits
// over the health bars, the health bar in its slot. Each box is mostly card background.
constexpr SBox kBoxes[] = {{128, 390, 176, 412}, {488, 366, 566, 390}, {460, 385, 600, 440}};
constexpr const char* kValueNames[] = {"ammunition", "credits", "health"};

// The open yard of the first mission may be lighter than the halls, but not near white.
constexpr double kBrightestMeanGrey = 120.0;

struct SShot {
  const char* name;
  bool firstMission;
  std::vector<EHudValue> values;
};

// Every shot the campaign takes with the HUD. Where the hero's gun has no count (unlimited
// ammunition: the card shows a heat bar instead) the ammunition box holds no value to read.
const SShot kShots[] = {{"herojet", true, {kCreditsValue, kHealthValue}},
                        {"hero040", true, {kCreditsValue, kHealthValue}},
                        {"fire", true, {kCreditsValue, kHealthValue}},
                        {"hero120", true, {kAmmoValue, kCreditsValue, kHealthValue}},
                        {"herocigar", true, {kAmmoValue, kCreditsValue, kHealthValue}},
                        {"bosshall", false, {kCreditsValue, kHealthValue}},
                        {"bosses", false, {kCreditsValue, kHealthValue}},
                        {"bosses2", false, {kCreditsValue, kHealthValue}},
                        {"cargo", false, {kAmmoValue, kCreditsValue, kHealthValue}},
                        {"cargoboss", false, {kAmmoValue, kCreditsValue, kHealthValue}}};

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

SContrast valueContrast(const std::function<uint32_t(int, int)>& pixel, EHudValue value) {
  const SBox& box = kBoxes[value];
  std::vector<int> levels;
  for (int y = box.y0; y < box.y1; y++)
    for (int x = box.x0; x < box.x1; x++) levels.push_back(brightness(pixel(x, y)));
  std::sort(levels.begin(), levels.end());
  // The ink: the brightest fiftieth (a one-digit score inks fewer texels than a twentieth of its
  // box); the background: the middle of the box.
  const size_t inkFrom = levels.size() - levels.size() / 50;
  int ink = 0;
  for (size_t i = inkFrom; i < levels.size(); i++) ink += levels[i];
  ink /= int(levels.size() - inkFrom);
  return {ink, levels[levels.size() / 2]};
}

const char* valueName(EHudValue value) { return kValueNames[value]; }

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
    for (const EHudValue value : shot.values) {
      const SContrast c = valueContrast([&image](int x, int y) { return image.getPixel(x, y); }, value);
      EXPECT_GE(c.ink - c.card, kThreeEighthsRange)
          << shot.name << ": " << valueName(value) << " at " << c.ink << " over a card at " << c.card;
    }
  }
}

}  // namespace hudshots
