// The video options dialog: 3D card, screen resolution, hardware vertex buffers and texture
// detail, asked before the main window exists.
#pragma once

#include <cstdint>

#include "wincore/dialog.h"

class CVideoOptionsDlg : public CDialog {
 public:
  static constexpr int kResourceId = 101;
  static constexpr int kResolutionList = 102;
  static constexpr int kCardList = 103;
  static constexpr int kBuffersOn = 104;
  static constexpr int kBuffersOff = 105;
  static constexpr int kDetailLow = 108;
  static constexpr int kDetailHigh = 109;

  CDlgComboBox resolutionList;
  CDlgComboBox cardList;
  CDlgItem okButton;

  ~CVideoOptionsDlg() override;
  intptr_t onCommand(int notifyCode, int commandId, HWND control) override;
  intptr_t onInitDialog() override;
  intptr_t onOK() override;
  // Fills the card list again from the back end (no caller).
  void refreshCards();
};

// The game's display size and depth, which the dialog reads and sets; the game registers its
// record before the dialog runs.
void setGameDisplayRecord(int32_t* width, int32_t* height, int32_t* depth);

// Shows the dialog when the show-video-options flag is set, then fixes the display mode from
// the game's size at 32 bits; 0 when the player cancelled the dialog.
int showVideoOptions();
