/*
 * Lets the player choose the graphics card, resolution, vertex buffers and texture detail, then
 * applies the display size. showVideoOptions runs the dialog only while gShowVideoOptions is set;
 * onInitDialog fills the controls from the current settings and onOK writes the choices back. The
 * size travels through pointers that setGameDisplayRecord can aim at the caller's variables, and
 * showVideoOptions copies it from there to gDisplay and gWindowGeometry.
 */
#include "wincore/videoopts.h"

#include <cstdio>
#include <cstring>

#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "wincore/settings.h"

namespace {

using plat::ControlKind;

// Dialog resource 101.
const plat::DialogControl kControls[] = {
    {ControlKind::Label, -1, "3D Card", 5, 13, 27, 8},
    {ControlKind::DropDownList, 103, "", 55, 11, 208, 65},
    {ControlKind::Label, -1, "Resolution", 5, 38, 34, 8},
    {ControlKind::DropDownList, 102, "", 55, 36, 208, 92},
    {ControlKind::GroupBox, -1, "Hardware Vertex Buffers", 6, 61, 120, 54},
    {ControlKind::AutoRadioButton, 104, "On (for highend video cards)", 16, 77, 105, 10},
    {ControlKind::AutoRadioButton, 105, "Off", 16, 94, 25, 10},
    {ControlKind::GroupBox, -1, "Texture detail", 133, 61, 72, 54},
    {ControlKind::AutoRadioButton, 108, "Low (faster)", 143, 77, 53, 10},
    {ControlKind::AutoRadioButton, 109, "High (slower)", 143, 93, 57, 10},
    {ControlKind::DefaultPushButton, 1, "OK", 214, 72, 50, 14},
    {ControlKind::PushButton, 2, "Cancel", 214, 93, 50, 14},
};
const plat::DialogTemplate kVideoOptionsTemplate = {
    "Video Options", 8, "MS Sans Serif", 271, 121, kControls, int(sizeof kControls / sizeof kControls[0])};

// The order must match resolutionIndexForHeight, and the text must keep the "%d x %d" form that
// onOK parses.
const char* const kResolutions[] = {"640 x 480", "800 x 600", "1024 x 768", "1152 x 864", "1280 x 960", "1600 x 1200"};

int32_t gDefaultWidth = 640, gDefaultHeight = 480, gDefaultDepth = 32;
int32_t* gGameWidth = &gDefaultWidth;
int32_t* gGameHeight = &gDefaultHeight;
int32_t* gGameDepth = &gDefaultDepth;

// Only the height is looked at: 960 selects 1280 x 960, while a height not listed, such as 720,
// selects 640 x 480.
int resolutionIndexForHeight(int height) {
  switch (height) {
    case 600: return 1;
    case 768: return 2;
    case 864: return 3;
    case 960: return 4;
    case 1200: return 5;
    default: return 0;
  }
}

}  // namespace

// Each null falls back to its own default. The pointers are kept, so the variables must outlive
// their use here.
void setGameDisplayRecord(int32_t* width, int32_t* height, int32_t* depth) {
  gGameWidth = width ? width : &gDefaultWidth;
  gGameHeight = height ? height : &gDefaultHeight;
  gGameDepth = depth ? depth : &gDefaultDepth;
}

CVideoOptionsDlg::~CVideoOptionsDlg() = default;

intptr_t CVideoOptionsDlg::onCommand(int notifyCode, int commandId, HWND control) {
  return CDialog::onCommand(notifyCode, commandId, control);
}

// Binds the back end without a window to list its adapters; leaves it unbound.
void CVideoOptionsDlg::refreshCards() {
  cardList.resetContent();
  unbindRenderApi();
  snprintf(gRendererDLLPath, sizeof gRendererDLLPath, "%s", gRenderBackEndNames[0].fileName);
  const bool bound = bindRenderApi(nullptr) != 0;
  int adapters = 0;
  if (!bound) {
    cardList.addString("Cannot load DLL");
    cardList.setCurSel(0);
    plat::enableWindow(cardList.handle, false);
  } else {
    const char* descriptions[16] = {};
    // The first call asks only for the count; the second asks for the descriptions, with the count
    // cut to the array's 16 entries.
    getRenderAdapters(&adapters, nullptr, nullptr, nullptr, nullptr);
    if (adapters > 16) adapters = 16;
    if (adapters > 0) getRenderAdapters(&adapters, nullptr, descriptions, nullptr, nullptr);
    if (adapters <= 0) {
      cardList.addString("No 3D cards found");
      cardList.setCurSel(0);
      plat::enableWindow(cardList.handle, false);
    } else {
      for (int i = 0; i < adapters; i++) cardList.addString(descriptions[i] ? descriptions[i] : "");
      plat::enableWindow(cardList.handle, true);
      // The saved card is selected only if its index is still in the list: with two adapters,
      // index 2 falls back to 0.
      cardList.setCurSel(gCurrentBoard >= 0 && gCurrentBoard < cardList.getCount() ? gCurrentBoard : 0);
    }
  }
  unbindRenderApi();
  // OK stays disabled unless there is a card to select; adapters is still 0 when binding failed.
  plat::enableWindow(okButton.handle, bound && adapters > 0);
}

intptr_t CVideoOptionsDlg::onInitDialog() {
  CDialog::onInitDialog();
  // The controls are attached first because refreshCards fills cardList and enables or disables
  // okButton.
  resolutionList.attach(handle, kResolutionList);
  cardList.attach(handle, kCardList);
  okButton.attach(handle, int(plat::kIdOk));
  setForeground();
  refreshCards();
  resolutionList.resetContent();
  for (const char* text : kResolutions) resolutionList.addString(text);
  resolutionList.setCurSel(resolutionIndexForHeight(*gGameHeight));
  plat::checkDlgButton(handle, gUseHardwareVertexBuffers ? kBuffersOn : kBuffersOff, 1);
  plat::checkDlgButton(handle, gTextureDetail ? kDetailHigh : kDetailLow, 1);
  return 1;
}

intptr_t CVideoOptionsDlg::onOK() {
  gCurrentBoard = cardList.getCurSel();
  selectRenderAdapter(gCurrentBoard);
  char text[256];
  resolutionList.getText(resolutionList.getCurSel(), text, sizeof text);
  // Writes through the display pointers: "1024 x 768" stores 1024 and 768 for showVideoOptions to
  // copy.
  sscanf(text, "%d x %d", gGameWidth, gGameHeight);
  gUseHardwareVertexBuffers = plat::isDlgButtonChecked(handle, kBuffersOn) == 1 ? 1 : 0;
  gTextureDetail = plat::isDlgButtonChecked(handle, kDetailHigh) == 1 ? 1 : 0;
  // Later calls to showVideoOptions skip the dialog until this is set again.
  gShowVideoOptions = 0;
  endDialog(plat::kIdOk);
  return 1;
}

int showVideoOptions() {
  if (gShowVideoOptions) {
    plat::registerDialogTemplate(CVideoOptionsDlg::kResourceId, &kVideoOptionsTemplate);
    auto* dialog = new CVideoOptionsDlg;
    intptr_t result = dialog->doModal(CVideoOptionsDlg::kResourceId, nullptr);
    delete dialog;
    // Cancel returns before the display size is touched; any other result, or no dialog at all,
    // goes on to apply the stored size.
    if (result == plat::kIdCancel) return 0;
  }
  gDisplay.width = *gGameWidth;
  gDisplay.height = *gGameHeight;
  gWindowGeometry.fullScreenWidth = gWindowGeometry.resizableWidth = *gGameWidth;
  gWindowGeometry.fullScreenHeight = gWindowGeometry.resizableHeight = *gGameHeight;
  *gGameDepth = 32;
  gDisplay.bpp = 32;
  return 1;
}
