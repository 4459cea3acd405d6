/*
 * Lets the user choose one picture name from a folder by way of a modal grid of thumbnails. Both
 * public pickers end in runPicker, which lists the names, makes one item per name and then repeats
 * a cycle of drawing, background work and input until an answer exists. Items climb from state 0
 * through 1 to 2, or drop to -1, at most one check and one load per frame, so the grid stays
 * usable while files are read. Headers go through a shared cache that outlives each picker, and
 * the filter is a file-wide pointer that must be set before items are refreshed.
 */
#include "shape/edpickers.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/base/pod.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/render/imagefile.h"
#include "shape/edcontrols.h"
#include "shape/edtools.h"

namespace {

using K = CEditorTools;

std::vector<SImageInfo*> gImageInfo;
PickerFilter gFilter = nullptr;

constexpr uint32_t kCheckDelay = 117964;   // 0.1 s
constexpr uint32_t kLoadDelay = 176947;    // 0.15 s
constexpr uint32_t kDoubleClick = 353894;  // 0.3 s

// Accepts either slash, so "art\wall.tif" and "art/wall.tif" both give "wall.tif"; a path without
// one comes back whole. The result points into the argument and lives only as long as it does.
const char* baseName(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; p++)
    if (*p == '\\' || *p == '/') name = p + 1;
  return name;
}

// The walk ends when the cursor's name comes back empty. It counts the whole texture cache, not
// just the picker's own thumbnails.
int countCachedTextures() {
  STextureRef cursor = {};
  int n = 0;
  for (findFirstTexture(&cursor); cursor.name[0]; findNextTexture(&cursor)) n++;
  return n;
}

}  // namespace

// Failures are cached as well as successes: a path that once got status -2 keeps answering null
// without touching the file until the cache is freed. Paths match without regard to case.
SImageInfo* getImageInfo(const char* path, bool cachedOnly) {
  SImageInfo* entry = nullptr;
  for (SImageInfo* e : gImageInfo)
    if (!strcasecmp(e->path, path)) entry = e;
  if (!entry) {
    if (cachedOnly) return nullptr;
    // Entries are allocated singly, so pointers already handed out stay valid when the vector
    // grows.
    entry = new SImageInfo;
    snprintf(entry->path, sizeof entry->path, "%s", path);
    CImageFile probe;
    probe.setFileName(path);
    char error[kImageErrorSize];
    if (!probe.exists(error)) entry->status = -2;
    gImageInfo.push_back(entry);
  }
  if (entry->status == -2) return nullptr;
  if (entry->status == 2) return entry;
  if (cachedOnly) return nullptr;
  CImageFile image;
  image.setFileName(path);
  char error[kImageErrorSize];
  if (!image.readHeader(error)) {
    entry->status = -2;
    return nullptr;
  }
  entry->width = image.width;
  entry->height = image.height;
  entry->bitsPerPixel = image.bitsPerPixel;
  entry->alphaKind = image.alphaKind;
  entry->status = 2;
  return entry;
}

// Every pointer obtained from getImageInfo dangles after this call.
void freeImageInfoCache() {
  for (SImageInfo* e : gImageInfo) delete e;
  gImageInfo.clear();
}

namespace {
// The cache lives to the end of the process.
struct SImageInfoCacheOwner {
  // This object is defined after gImageInfo in the same file, so it is destroyed first and the
  // vector still exists when the entries are deleted.
  ~SImageInfoCacheOwner() { freeImageInfoCache(); }
} gImageInfoCacheOwner;
}  // namespace

void CPickerItem_image::refresh() {
  state = 0;
  // A name the reference cannot hold would bind some other texture: the item shows as failed.
  if (snprintf(texture.name, sizeof texture.name, "%s", displayName) >= int(sizeof texture.name)) {
    state = -1;
    return;
  }
  // A header read by an earlier picker lets the item skip the "Checking..." stage. With no cached
  // header the state stays 0 and no file is opened here, which keeps opening the window quick for
  // long lists.
  if (getImageInfo(path, true)) {
    if (!check()) {
      state = -1;
      return;
    }
    state = isTextureLoaded(&texture) ? 2 : 1;
  }
}

// Reads the header if needed, applies the current filter and copies the dimensions that
// isTextureSized and describe rely on. The state is left to the caller.
bool CPickerItem_image::check() {
  SImageInfo* info = getImageInfo(path, false);
  if (!info || (gFilter && !gFilter(info))) return false;
  width = info->width;
  height = info->height;
  bitsPerPixel = info->bitsPerPixel;
  plain = info->alphaKind == 0;
  return true;
}

// Needs the dimensions filled in by check(), since an item still at zero width fails the size
// test.
bool CPickerItem_image::load() {
  if (!isTextureSized(this)) return false;
  setTexture(&texture, 0);
  return true;
}

void CPickerItem_image::draw(int x0, int y0, int x1, int y1) {
  float vp[4];
  // Saved because the thumbnail shrinks the viewport to its own cell; the last line puts it back
  // for the rest of the window.
  CMini3D::getViewport(&vp[0], &vp[1], &vp[2], &vp[3]);
  // The cell's right and bottom are inclusive, the viewport's exclusive.
  CMini3D::setViewport(float(x0), float(y0), float(x1 + 1), float(y1 + 1));
  CMini3D::setZoom(1.0f);
  CVector origin(0, 0, 0);
  CEulerAngles forward{0, 0, 0};
  CMini3D::setCameraPosition(&origin);
  CMini3D::setCameraAngles(&forward);
  CMini3D::setPosition(&origin);
  CMini3D::enableAlphaBlend();
  CMini3D::setLighting(0);
  CMini3D::setZMode(kDepthOff);
  CMini3D::disableFog();
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::setSourceBlend(kSourceBlendAlpha);
  CMini3D::setAlpha(1.0f);
  setTexture(&texture, 0);
  SDX8LVertex v[4] = {};
  // Each row is x, y, u, v, clockwise from the top left. At depth 2 the corners at plus and minus
  // 2 have a slope of 1, which with zoom 1 spans the viewport from edge to edge.
  const float corners[4][4] = {{-2, 2, 0, 0}, {2, 2, 1, 0}, {2, -2, 1, 1}, {-2, -2, 0, 1}};
  for (int i = 0; i < 4; i++) {
    v[i].x = corners[i][0];
    v[i].y = corners[i][1];
    v[i].z = 2;
    v[i].colour = 0xFFFFFFFF;
    v[i].u = corners[i][2];
    v[i].v = corners[i][3];
  }
  static const uint16_t triangles[6] = {0, 1, 3, 1, 2, 3};
  CMini3D::polyList(v, 4, triangles, 2);
  CMini3D::setZMode(kDepthTestAndWrite);
  CMini3D::setLighting(1);
  CMini3D::disableAlphaBlend();
  CMini3D::setViewport(vp[0], vp[1], vp[2], vp[3]);
}

void CPickerItem_image::describe(char* buffer, int size) {
  if (bitsPerPixel == 8)
    snprintf(buffer, size_t(size), plain ? "%dx%d 8-bit" : "%dx%d 8-bit w/ alpha", width, height);
  else
    snprintf(buffer, size_t(size), "%dx%d %d-bit", width, height, bitsPerPixel);
}

CPickerItem* newPickerItemImage() { return new CPickerItem_image; }

bool isTextureSized(const CPickerItem_image* item) {
  int w = item->width;
  // A power of two shares no bits with the number below it: 256 & 255 is 0, while 96 & 95 is 64
  // and is refused.
  bool power = w >= 64 && w <= 1024 && (w & (w - 1)) == 0;
  return w == item->height && power && (item->bitsPerPixel == 8 || item->bitsPerPixel == 32);
}

void listPickerNames(const char* pattern, char names[][260], int* count, int capacity) {
  *count = 0;
  // Drops names already listed, ignoring case, so the first source to supply a name wins. Once
  // capacity is reached, further names are ignored.
  auto addName = [&](const char* name) {
    for (int i = 0; i < *count; i++)
      if (!strcasecmp(names[i], name)) return;
    if (*count < capacity) snprintf(names[(*count)++], 260, "%s", name);
  };
  // Each ";"-separated pattern is looked up inside the art folder.
  char search[1040] = "";
  size_t at = 0;
  for (const char* p = pattern; *p;) {
    const char* end = strchr(p, ';');
    size_t n = end ? size_t(end - p) : strlen(p);
    // Prefixes each piece with the folder: "*.tif;*.raw" becomes "art\*.tif;art\*.raw". The return
    // value is the length wanted, so one that reaches the remaining room means the text was cut.
    int written = snprintf(search + at, sizeof search - at, "%sart\\%.*s", at ? ";" : "", int(n), p);
    if (written < 0 || size_t(written) >= sizeof search - at) break;
    at += size_t(written);
    p += n;
    if (*p == ';') p++;
  }
  if (gPodManager) {
    SPodFind find;
    for (bool ok = gPodManager->findFirst(search, &find); ok; ok = gPodManager->findNext(&find))
      addName(baseName(find.info.name));
  }
  CFileFinder finder;
  for (bool ok = finder.findFirst(search); ok; ok = finder.findNext())
    if (!(finder.attributes & kAttrDirectory)) addName(finder.name);
}

namespace {

// The picker loop of both pickers; the chosen display name goes to out (size bytes).
int runPicker(const char* title, const char* current, bool startOnCurrent, PickerFilter filter, const char* pattern,
              char* out, int size) {
  K::refreshMetrics();
  int W = K::screenWidth(), H = K::screenHeight(), l = K::letterHeight();
  K::openCentredWindow(W * 11 / 12, H * 11 / 12, title, 0);
  // Must come before the items are made, because refresh() may call check(), which consults the
  // filter.
  gFilter = filter;
  // Static because 2000 names of 260 bytes take 520000 bytes, too much to put on the stack. Items
  // copy their names, so the table is needed only until the list is built.
  static char names[2000][260];
  int nameCount = 0;
  listPickerNames(pattern, names, &nameCount, 2000);
  std::vector<CPickerItem*> items;
  for (int i = 0; i < nameCount; i++) {
    CPickerItem* item = newPickerItemImage();
    if (!item) FATAL("Out of memory");
    // The names come from the finders' 256-byte slots; the precision says so where the
    // compiler loses sight of the slot's size.
    snprintf(item->path, sizeof item->path, "art\\%.255s", names[i]);
    snprintf(item->displayName, sizeof item->displayName, "%.255s", names[i]);
    item->state = 0;
    item->refresh();
    items.push_back(item);
  }
  int count = int(items.size());
  int index = 0;
  if (startOnCurrent)
    for (int i = 0; i < count; i++)
      if (!strcasecmp(items[size_t(i)]->displayName, current)) index = i;
  const int* clip = CMini3D::clipRect;
  int x0 = clip[0], y0 = clip[1], x1 = clip[2], y1 = clip[3];
  int bar = W / 48;
  // The label line and 4 spare pixels are added to a square picture of W / 6. For W = 1024 a cell
  // is 170 wide, and a client 938 wide holds 5 columns with 88 pixels over, 44 of them on the
  // left.
  int cellW = W / 6, cellH = l + W / 6 + 4;
  int columns = cellW > 0 ? (x1 - x0 + 1) / cellW : 0;
  int rows = cellH > 0 ? (y1 - y0 + 1 - bar - 4) / cellH : 0;
  // A screen too small for one row or column has no cells.
  bool grid = rows > 0 && columns > 0;
  int gridLeft = x0 + (x1 - x0 + 1 - columns * cellW) / 2;
  int gridTop = y0 + (y1 - y0 + 1 - bar - 4 - rows * cellH) / 2;
  CEdScrollBar scroll;
  // The bar's corners are inclusive and the clip rectangle ends on the client's last column: a bar
  // placed one further loses its right-hand line.
  if (x1 - x0 > 3 * bar && bar > 3) scroll.setPosition(x0, y1 - bar, x1, y1);
  uint32_t lastCheck = K::now(), lastLoad = K::now(), lastPress = 0;
  bool pressed = false;
  int answer = -2;
  bool moved = true;
  K::resetInput();
  int oldMask = K::swapKeyMask(511);
  while (answer == -2) {
    // The upper limit is applied first so that an empty list, which gives -1, ends at 0. The
    // navigation keys below rely on this and move the index without checking it.
    if (index > count - 1) index = count - 1;
    if (index < 0) index = 0;
    // The grid fills column by column, so the bar counts columns, rounded up: 10 items in 4 rows
    // need (10 + 3) / 4 = 3.
    scroll.range = grid ? (count + rows - 1) / rows : 1;
    scroll.page = grid ? columns : 1;
    // Follows the selection only after it has moved; doing so every frame would undo any scrolling
    // made with the bar.
    if (grid && moved) scroll.scrollTo(index / rows);
    moved = false;
    scroll.clampPosition();
    int first = grid ? scroll.position * rows : 0, shown = grid ? rows * columns : 0;
    uint32_t t = K::now();
    CPickerItem* toCheck = nullptr;
    CPickerItem* toLoad = nullptr;
    if (count > 0) {
      // The selected item is served without delay, and the visible ones take turns at the set
      // intervals. The unsigned tick differences stay right when the counter wraps.
      CPickerItem* cur = items[size_t(index)];
      if (cur->state == 0)
        toCheck = cur;
      else if (t - lastCheck >= kCheckDelay)
        for (int k = 0; k < shown && first + k < count && !toCheck; k++)
          if (items[size_t(first + k)]->state == 0) toCheck = items[size_t(first + k)];
      if (cur->state == 1)
        toLoad = cur;
      else if (t - lastLoad >= kLoadDelay)
        for (int k = 0; k < shown && first + k < count && !toLoad; k++)
          if (items[size_t(first + k)]->state == 1) toLoad = items[size_t(first + k)];
    }
    CMini3D::beginScene();
    K::paintWindow();
    for (int k = 0; k < shown && first + k < count; k++) {
      CPickerItem* item = items[size_t(first + k)];
      // Column-major placement: with 4 rows, k = 6 lands in column 1, row 2. The mouse test below
      // inverts this.
      int cx = gridLeft + (k / rows) * cellW, cy = gridTop + (k % rows) * cellH;
      int px1 = cx + cellW - 1, py1 = cy + cellH - l - 5;
      const char* label = nullptr;
      if (item == toCheck)
        label = "Checking...";
      else if (item == toLoad)
        label = "Loading...";
      else if (item->state == -1)
        label = "X";
      else if (item->state == 2)
        item->draw(cx, cy, px1, py1);
      else
        label = "...";
      if (label) gEdFont->printCentredBetween(cx, px1, (cy + py1 - l) / 2, gEdColours[14], 0, label);
      gEdFont->printCentredBetween(cx, px1, py1 + 2, gEdColours[14], 0, item->displayName);
      if (first + k == index) {
        static const uint32_t kCycle[4] = {0xFF000000, 0xFFFFFFFF, 0xFF00FF00, 0xFFFF00FF};
        // The colour changes every 65536 ticks, an eighteenth of a second, so the frame flickers
        // through all four in about 0.22 s.
        CMini3D::setColourARGB(kCycle[(K::now() >> 16) & 3]);
        CMini3D::drawRect(cx, cy, px1, py1);
      }
    }
    scroll.draw();
    K::drawMousePointer();
    CMini3D::endScene();
    K::showFrame();
    // Done after the frame is shown, so the user sees "Checking..." or "Loading..." while the file
    // work blocks the loop.
    if (toCheck) {
      toCheck->state = toCheck->check() ? 1 : -1;
      lastCheck = K::now();
    }
    if (toLoad) {
      toLoad->state = toLoad->load() ? 2 : -1;
      lastLoad = K::now();
    }
    scroll.processInput(1);
    // The scroll bar has already had its turn, and a control that has captured the mouse keeps the
    // press from selecting a cell.
    if (grid && (K::mouseButtons() & 1) && !CEditorTools::capturedControl) {
      int mx = K::mouseX() - gridLeft, my = K::mouseY() - gridTop;
      // The signs are tested first because integer division rounds toward zero: -5 / 170 is 0 and
      // would pass as the first column.
      if (mx >= 0 && my >= 0 && mx / cellW < columns && my / cellH < rows) {
        int hit = first + (mx / cellW) * rows + my / cellH;
        if (hit < count) {
          uint32_t now = K::now();
          // Compared with the old index before it is replaced, so both presses must hit the same
          // item within the interval.
          if (pressed && hit == index && now - lastPress < kDoubleClick) answer = hit;
          index = hit;
          pressed = true;
          lastPress = now;
          // Clearing the bit keeps the next frame from taking this same press as the second click.
          K::setMouseButtons(K::mouseButtons() & ~1);
        }
      }
    }
    while (K::hasTypedChar()) {
      int c = K::getChar();
      if (c == '\r' || c == '\n') answer = count > 0 ? index : -1;
      if (c == 27) answer = -1;
    }
    int before = index;
    if (K::isNavKeyPressed(kEdKeyUp)) index--;
    if (K::isNavKeyPressed(kEdKeyDown)) index++;
    if (K::isNavKeyPressed(kEdKeyHome)) index = 0;
    if (K::isNavKeyPressed(kEdKeyEnd)) index = count - 1;
    // The view moves by a full page together with the index, so the selection keeps its place on
    // screen; clampPosition corrects any overshoot on the next pass.
    if (K::isNavKeyPressed(kEdKeyPageUp)) index -= shown, scroll.position -= columns;
    if (K::isNavKeyPressed(kEdKeyPageDown)) index += shown, scroll.position += columns;
    if (K::isNavKeyPressed(kEdKeyLeft)) index -= rows;
    if (K::isNavKeyPressed(kEdKeyRight)) index += rows;
    if (index != before) {
      moved = true;
      // Restarting the delay holds back the neighbours' loads while the user keeps moving; the
      // selected item still loads at once.
      lastLoad = K::now();
    }
    if (countCachedTextures() > kPickerTextureCap) {
      // Loaded items fall back to state 1 before the flush, so they return one at a time. Left at
      // 2, they would all be drawn, and bound again, in a single frame.
      for (CPickerItem* item : items)
        if (item->state == 2) item->state = 1;
      flushTextureCache();
    }
    if (K::quitRequested()) answer = -1;
    if (answer == -2 && K::headlessGiveUp()) answer = -1;
  }
  K::swapKeyMask(oldMask);
  K::paintWindowBackground();
  K::popWindow();
  // Written only on acceptance, so cancelling leaves the caller's name as it was. The name must be
  // copied before the items are deleted.
  if (answer >= 0 && size > 0) {
    memset(out, 0, size_t(size));
    snprintf(out, size_t(size), "%s", items[size_t(answer)]->displayName);
  }
  for (CPickerItem* item : items) delete item;
  K::resetInput();
  scroll.releaseMouse();
  gFilter = nullptr;
  return answer >= 0 ? 1 : 0;
}

}  // namespace

int CEditorTools::pickImage(const char* title, char* name, int size, int flags, PickerFilter filter,
                            const char* pattern) {
  char current[260];
  // The name is read whatever the flags say, so it must be a terminated string even when bit 0 is
  // clear.
  snprintf(current, sizeof current, "%s", name);
  return runPicker(title, current, flags & 1, filter, pattern ? pattern : "*.tif;*.raw;*.tga", name, size);
}

int CEditorTools::pickTexture(const char* title, STextureRef* texture, int flags, PickerFilter filter,
                              const char* pattern) {
  char current[kTextureNameSize];
  snprintf(current, sizeof current, "%s", texture->name);
  // The chosen name is written straight into the caller's reference, and its other fields are left
  // alone.
  return runPicker(title, current, flags & 1, filter, pattern ? pattern : "*.tif;*.raw", texture->name,
                   kTextureNameSize);
}
