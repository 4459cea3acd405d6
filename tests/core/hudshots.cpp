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
// ammunition: the card shows a heat bar instead) the ammunition box holds no value to read. In
// `herocigar` a glowing crate the yard's blast flung comes to lie behind the ammunition card, so its
// count is read in `hero120`, the same card a few seconds before.
const SShot kShots[] = {{"herojet", true, {kCreditsValue, kHealthValue}},
                        {"hero040", true, {kCreditsValue, kHealthValue}},
                        {"fire", true, {kCreditsValue, kHealthValue}},
                        {"hero120", true, {kAmmoValue, kCreditsValue, kHealthValue}},
                        {"herocigar", true, {kCreditsValue, kHealthValue}},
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
  const int width = box.x1 - box.x0, height = box.y1 - box.y0;
  std::vector<int> grid;  // the box's brightness, row by row
  for (int y = box.y0; y < box.y1; y++)
    for (int x = box.x0; x < box.x1; x++) grid.push_back(brightness(pixel(x, y)));
  std::vector<int> levels = grid;
  std::sort(levels.begin(), levels.end());
  // The ink: the brightest fiftieth (a one-digit score inks fewer texels than a twentieth of its
  // box); the background: the middle of the box.
  const size_t inkFrom = levels.size() - levels.size() / 50;
  int ink = 0;
  for (size_t i = inkFrom; i < levels.size(); i++) ink += levels[i];
  ink /= int(levels.size() - inkFrom);
  int card = levels[levels.size() / 2];
  if (value == kAmmoValue) {
    // The count is a few small glyphs on a see-through card: where the world behind the card is
    // uneven (a crate's lit top beside its shadow), the box's middle is not what the glyphs stand
    // on. Their card is the middle of what lies within two texels of their ink.
    const int inkLevel = levels[inkFrom];
    std::vector<int> ring;
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++) {
        if (grid[size_t(y * width + x)] >= inkLevel) continue;
        bool nearInk = false;
        for (int dy = -2; dy <= 2 && !nearInk; dy++)
          for (int dx = -2; dx <= 2 && !nearInk; dx++) {
            const int nx = x + dx, ny = y + dy;
            nearInk = nx >= 0 && nx < width && ny >= 0 && ny < height && grid[size_t(ny * width + nx)] >= inkLevel;
          }
        if (nearInk) ring.push_back(grid[size_t(y * width + x)]);
      }
    std::sort(ring.begin(), ring.end());
    if (!ring.empty()) card = ring[ring.size() / 2];
  }
  return {ink, card};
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
