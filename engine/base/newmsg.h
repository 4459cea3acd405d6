// The translation table.
#pragma once

bool loadMessageFile(const char* path);
const char* translateMessage(const char* text);
const char* languageCodeName(int code);
