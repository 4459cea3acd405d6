// Text wrapping and fitting with a bitmap font (the CFont members wrapLine, wrapTextLines,
// wrapText, wrapTextLinesSimple and fitText): they measure and copy, and draw nothing.
#pragma once

#include "engine/draw/font.h"

// Flags of CFont::wrapLine.
enum : int {
  kWrapSkipLeading = 0x01,   // skip white space at the start of the source
  kWrapTrimTrailing = 0x02,  // remove white space at the end of the line
  kWrapSkipAfter = 0x04,     // after the line, skip white space in the source
  kWrapStopAtNewline = 0x08, // a '\n' ends the line (status 3); the skips above stop at it
  kWrapBreakAnywhere = 0x10, // on overflow, break at the character that did not fit
  kWrapBreakLongWord = 0x20, // the same when the line has no break point yet
  kWrapAppend = 0x40,        // the line continues the text already in the destination
};

// Results of CFont::wrapLine.
enum : int { kWrapEnd = 0, kWrapFull = 1, kWrapTooWide = 2, kWrapNewline = 3 };
