// The menus' texture references, one per picture the screens draw, and the operations that
// load and unload them with the menus.
#pragma once

struct STextureRef;

enum EMenuTexture : int {
  kMenuTexBackgroundInGame,
  kMenuTexBackgroundTitle,
  kMenuTexOverlayInGame,
  kMenuTexOverlayTitle,
  kMenuTexGuiText,
  kMenuTexUIScreen,
  kMenuTexBorderHi,
  kMenuTexBorderLo,
  kMenuTexBorderBack,
  kMenuTexFrameHi,
  kMenuTexFrameLo,
  kMenuTexFrameBack,
  kMenuTexSaveSlotFrame,
  kMenuTexBackKeys,
  kMenuTexBackFrameSub,
  kMenuTexGlowBlock,
  kMenuTexGlowBlockInv,
  kMenuTexGlowFluff,
  kMenuTexCloud,
  kMenuTexCloudInv,
  kMenuTexCircuitB,
  kMenuTexCircuitG,
  kMenuTexSpeed,
  kMenuTexDustLight,
  kMenuTexDustLightInv,
  kMenuTexLevelMap,
  kMenuTexCreditBackground,
  kMenuTexPadConfig1,
  kMenuTexPadConfig2,
  kMenuTexCam1,
  kMenuTexCam2,
  kMenuTexAreaSelect,
  kMenuTexAreaLocked,
  kMenuTexTitleText,
  kMenuTexFlexBar,
  kMenuTexAreaPicture,  // "AREA-LOCKED.tif" until an area's picture is set in its place
  kMenuTexWhite,
  kMenuTexEaxLogo,
  kMenuTexUpArrow,
  kMenuTexGlassHaze,
  kMenuTexTitle2,
  kMenuTextureCount
};

STextureRef* getMenuTexture(int which);
// Back to the names of program start (the area picture's name changes); for tests.
void resetMenuTextureNames();

// Loads the pictures every menu frame uses, then the controller icons.
void cacheMenuTextures();
void freeMenuTextures();
// In the front end first the title screens' pictures too; nothing calls it.
void cacheAllMenuTextures();
