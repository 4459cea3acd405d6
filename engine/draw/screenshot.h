// Writes the current frame as an uncompressed 32-bit TGA, top row first.
#pragma once

// False when there is no frame to read or the file cannot be written.
bool writeScreenshot(const char* path);
