#include "core/game/messagetext.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/game/game.h"
#include "core/menus/keyname.h"
#include "core/state/dfont.h"
#include "engine/base/newmsg.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/draw/statesaver.h"

SMessageText gMessageText;

STextStyle::STextStyle() : font(gFonts.title), shadowColour(0xFF000000), colour(0xFFFFFFFF) {}

namespace messagetext {

enum ETagKind { kTagAction, kTagPadButton, kTagAxis, kTagEscape };

struct STag {
  const char* name;
  ETagKind kind;
  int32_t index;
};

const STag kTags[] = {
    {"action1ButtonName", kTagAction, 0},  {"action2ButtonName", kTagAction, 1},
    {"centerViewButtonName", kTagAction, 15}, {"jetPackButton", kTagAction, 1},
    {"mapButton", kTagAction, 8},          {"attackButton", kTagAction, 0},
    {"nextWeaponButton", kTagAction, 2},   {"prevWeaponButton", kTagAction, 3},
    {"elevatorUpButton", kTagAction, 4},   {"elevatorDownButton", kTagAction, 5},
    {"activateButton", kTagAction, 6},     {"weaponLockButton", kTagAction, 9},
    {"mapMoveX", kTagAxis, 4},             {"mapMoveY", kTagAxis, 5},
    {"mapZoom", kTagAxis, 6},              {"okButtonName", kTagPadButton, 0},
    {"cancelButtonName", kTagPadButton, 1}, {"startButtonName", kTagEscape, 0},
    {"moveAxis", kTagAxis, 0},             {"turnAxis", kTagAxis, 2},
    {"pointAxis", kTagAxis, 3},
};

constexpr int kTagNameSize = 64;
constexpr int kMaxRunText = kTextRunChars - 1;

bool isBlank(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }

int32_t measure(CFont* font, const char* text) { return font ? int32_t(font->textWidth(text)) : 0; }
int32_t lineHeightOf(CFont* font) { return font ? font->charHeight('X') : 0; }

const STag* findTag(const char* name) {
  for (const STag& tag : kTags)
    if (strcasecmp(tag.name, name) == 0) return &tag;
  return nullptr;
}

// What a tag names: the bound key's, button's or axis's name under the current control device.
void tagName(const STag& tag, char* out, size_t size) {
  const bool pad = gGame.gameControl != 0;
  const char* name = "";
  switch (tag.kind) {
    case kTagAction:
      if (pad) {
        const bool bound = tag.index >= 0 && tag.index < kNumControls;
        name = gGame.getButtonName(bound ? gGame.gamepadButton[tag.index] : -1);
      } else {
        name = getKeyName(gGame.keyButton[tag.index]);
      }
      break;
    case kTagPadButton:
      name = gGame.getButtonName(tag.index);
      break;
    case kTagEscape:
      name = translateMessage("ESC");
      break;
    case kTagAxis:
      if (pad) {
        const bool known = tag.index >= 0 && tag.index < kNumPadAxes;
        name = gGame.getAxisName(known ? gGame.gamepadAxis[tag.index] : -1);
      } else if (tag.index == 0 || tag.index == 1) {
        // The keyboard's axes are key pairs: move right/left, then the two unnamed actions. A name
        // may live in the one buffer the input layer fills at each ask: the first is kept apart.
        const int first = tag.index == 0 ? 20 : 22;
        char firstName[256];
        snprintf(firstName, sizeof firstName, "%s", getKeyName(gGame.keyButton[first]));
        snprintf(out, size, "%s/%s", firstName, getKeyName(gGame.keyButton[first + 1]));
        return;
      } else {
        name = translateMessage("Mouse");
      }
      break;
  }
  snprintf(out, size, "%s", name);
}

// Fills the run for a tag; line, colour and y are set by the caller. False for an unknown tag.
bool makeTagRun(const STextStyle& style, const char* tagText, STextRun* run) {
  const STag* tag = findTag(tagText);
  if (!tag) return false;
  char name[kTextRunChars];
  tagName(*tag, name, sizeof name);
  if (!name[0]) {
    // Nothing to show: an icon run that takes no room.
    run->kind = kTextRunIcon;
    run->texture = &gMessageText.controllerIcons;
    run->uMin = run->vMin = run->uMax = run->vMax = 0.0f;
    run->width = run->height = 0;
    return true;
  }
  run->kind = kTextRunText;
  run->font = style.font;
  run->shadowColour = style.shadowColour;
  snprintf(run->text, sizeof run->text, "%s", name);
  run->width = measure(style.font, run->text);
  run->height = lineHeightOf(style.font);
  return true;
}

// Removes the white space at the end of a run's text.
void trimEnd(char* text) {
  size_t n = strlen(text);
  while (n > 0 && isBlank(text[n - 1])) text[--n] = 0;
}

// The layout's state while it reads the text.
struct SLayout {
  const STextStyle* style;
  const char* text;
  int32_t maxWidth;
  STextRun* runs;
  int32_t maxRuns;
  int32_t pos = 0;
  int32_t line = 0, top = 0, height = 0, count = 0, width = 0;
  bool lineStart = true;
  int32_t lineFirstRun = 0;
  // The last place the line may break: where the text goes on, the runs kept and the characters
  // kept of the last of them. A break at the line's start holds no run.
  int32_t breakPos = 0, breakRuns = 0, breakChars = 0;
  bool breakInRun = false;

  void newLine() {
    lineStart = true;
    top += height;
    height = 0;
    width = 0;
    breakPos = pos;
    breakRuns = count;
    breakInRun = false;
    lineFirstRun = count;
  }

  void nextLine() {
    line++;
    newLine();
  }

  // The tallest run left on the current line.
  void recountHeight() {
    height = 0;
    for (int32_t i = lineFirstRun; i < count; i++)
      if (runs[i].height > height) height = runs[i].height;
  }

  // Back to the last break: the runs after it go, the break's run is cut and loses its trailing
  // blanks, and the text goes on from the break on a new line.
  void backToBreak() {
    count = breakRuns;
    STextRun& run = runs[count - 1];
    run.text[breakChars] = 0;
    trimEnd(run.text);
    if (!run.text[0]) {
      count--;
    } else {
      run.width = measure(run.font, run.text);
    }
    recountHeight();
    pos = breakPos;
    nextLine();
  }

  bool tagRun(char* errorText);
  void textRun();
};

bool SLayout::tagRun(char* errorText) {
  char name[kTagNameSize];
  int consumed = 0;
  if (sscanf(text + pos, "@@%63[^@]@@%n", name, &consumed) != 1 || consumed == 0) {
    snprintf(errorText, kTextErrorSize, "Syntax error starting at '%.20s'", text + pos);
    return false;
  }
  // Trim the name.
  char* start = name;
  while (*start && isBlank(*start)) start++;
  trimEnd(start);
  STextRun& run = runs[count];
  memset(&run, 0, sizeof run);
  run.line = line;
  run.colour = style->colour;
  run.y = top;
  if (!makeTagRun(*style, start, &run)) {
    snprintf(errorText, kTextErrorSize, "Unknown tag '%s'", start);
    return false;
  }
  const int32_t tagStart = pos;
  pos += consumed;
  width += run.width;
  count++;
  if (width <= maxWidth) {
    if (run.height > height) height = run.height;
    lineStart = false;
    return true;
  }
  if (lineStart) {
    // Alone on its line; its height does not move the next line down.
    nextLine();
  } else if (breakInRun) {
    backToBreak();
  } else {
    // No blank on this line to break at: the tag starts the next line, away from the word it is
    // glued to, so the layout moves on.
    count--;
    pos = tagStart;
    nextLine();
  }
  return true;
}

void SLayout::textRun() {
  STextRun& run = runs[count];
  memset(&run, 0, sizeof run);
  run.line = line;
  run.kind = kTextRunText;
  run.colour = style->colour;
  run.font = style->font;
  run.shadowColour = style->shadowColour;
  run.y = top;
  run.height = lineHeightOf(style->font);
  count++;
  int32_t chars = 0;
  while (text[pos] && !(text[pos] == '@' && text[pos + 1] == '@')) {
    const char c = text[pos];
    if (isBlank(c)) {
      breakPos = pos + 1;
      breakChars = chars;
      breakRuns = count;
      breakInRun = true;
    }
    bool full = chars == kMaxRunText;
    if (!full) {
      run.text[chars] = c;
      run.text[chars + 1] = 0;
      full = width + measure(run.font, run.text) > maxWidth;
      if (full) run.text[chars] = 0;
    }
    if (full) {
      if (breakInRun) {
        backToBreak();
        return;
      }
      // A word with no blank before it on this line: it is broken here, keeping at least one
      // character on the line so that the layout always moves on.
      if (chars == 0 && width == 0) {
        run.text[0] = c;
        run.text[1] = 0;
        chars = 1;
        pos++;
      }
      if (chars == 0) {
        count--;
      } else {
        run.width = measure(run.font, run.text);
        if (run.height > height) height = run.height;
      }
      nextLine();
      return;
    }
    chars++;
    pos++;
  }
  if (chars == 0) {
    count--;
  } else {
    run.width = measure(run.font, run.text);
    width += run.width;
    if (run.height > height) height = run.height;
  }
  lineStart = false;
}

}  // namespace messagetext

int32_t layoutMessageText(const STextStyle& style, const char* text, int32_t maxWidth, STextRun* runs,
                          int32_t maxRuns, char* errorText) {
  char scratch[kTextErrorSize];
  if (!errorText) errorText = scratch;
  messagetext::SLayout layout;
  layout.style = &style;
  layout.text = text ? text : "";
  layout.maxWidth = maxWidth;
  layout.runs = runs;
  layout.maxRuns = maxRuns;
  layout.newLine();
  for (;;) {
    const char c = layout.text[layout.pos];
    if (!c || layout.count >= maxRuns) return layout.count;
    if (layout.lineStart && messagetext::isBlank(c)) {
      layout.pos++;  // a line's leading blanks are dropped
      layout.newLine();
      continue;
    }
    if (c == '@' && layout.text[layout.pos + 1] == '@') {
      if (!layout.tagRun(errorText)) return -1;
    } else {
      layout.textRun();
    }
  }
}

void placeTextRuns(STextRun* runs, int32_t count, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   int32_t hAlign, int32_t vAlign) {
  int32_t total = 0;
  for (int32_t first = 0; first < count;) {
    int32_t end = first, lineWidth = 0, lineHeight = 0;
    for (; end < count && runs[end].line == runs[first].line; end++) {
      lineWidth += runs[end].width;
      if (runs[end].height > lineHeight) lineHeight = runs[end].height;
    }
    int32_t x = hAlign < 0 ? left : hAlign == 0 ? (left + right - lineWidth) / 2 : right - lineWidth;
    for (int32_t i = first; i < end; i++) {
      runs[i].x = x;
      x += runs[i].width;
      // Icons sit in the middle of the line, text stands on its bottom.
      runs[i].y = runs[i].kind == kTextRunIcon ? (lineHeight - runs[i].height) / 2 : lineHeight - runs[i].height;
    }
    total += lineHeight;
    first = end;
  }
  int32_t b = vAlign < 0 ? top : vAlign == 0 ? (top + bottom - total) / 2 : bottom - total;
  int32_t lineHeight = 0;
  for (int32_t i = 0; i < count; i++) {
    if (i > 0 && runs[i].line != runs[i - 1].line) {
      b += lineHeight;
      lineHeight = 0;
    }
    if (runs[i].height > lineHeight) lineHeight = runs[i].height;
    runs[i].y += b;
  }
}

int32_t getTextRunsHeight(const STextRun* runs, int32_t count) {
  int32_t lowest = 9999, highest = 0;
  for (int32_t i = 0; i < count; i++) {
    if (runs[i].y < lowest) lowest = runs[i].y;
    if (runs[i].y + runs[i].height > highest) highest = runs[i].y + runs[i].height;
  }
  return highest - lowest > 0 ? highest - lowest : 0;
}

void drawTextRun(const STextRun& run) {
  if (run.kind == kTextRunText) {
    if (run.font) run.font->printAt(run.x, run.y, run.colour, run.shadowColour, run.text);
    return;
  }
  CRenderStateSaver saved;
  const float depth = CMini3D::next2DDepth();
  const float x0 = float(run.x), y0 = float(run.y);
  const float x1 = x0 + float(run.width), y1 = y0 + float(run.height);
  SD3DTLVertex quad[4] = {
      {x0, y0, depth, 1.0f / depth, run.colour, 0, run.uMin, run.vMin},
      {x1, y0, depth, 1.0f / depth, run.colour, 0, run.uMax, run.vMin},
      {x1, y1, depth, 1.0f / depth, run.colour, 0, run.uMax, run.vMax},
      {x0, y1, depth, 1.0f / depth, run.colour, 0, run.uMin, run.vMax},
  };
  setTexture(run.texture, 0);
  CMini3D::polyList(quad, 4, kQuadIndices, 2);
}

void drawIconText(int32_t x, int32_t y, CFont* font, const char* text) {
  STextStyle style;
  style.font = font;
  char error[kTextErrorSize] = {};
  const int32_t count = layoutMessageText(style, text, gGame.gamePIXX - x, gMessageText.runs, kSharedTextRuns, error);
  if (count < 0) {
    if (font) font->printAt(x, y, 0xFFFFFFFF, 0, error);
    return;
  }
  placeTextRuns(gMessageText.runs, count, x, y, gGame.gamePIXX, gGame.gamePIXY, -1, -1);
  for (int32_t i = 0; i < count; i++) drawTextRun(gMessageText.runs[i]);
}

void cacheControllerIcons() {
  snprintf(gMessageText.controllerIcons.name, sizeof gMessageText.controllerIcons.name, "%s", "controller_icons.tif");
  setTexture(&gMessageText.controllerIcons, 0);
}
