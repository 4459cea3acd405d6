// Text helpers for the system's parsers.
#pragma once

bool isBlank(char c);
void trimBlanks(char* text);
char* skipBlanks(char* text);
const char* skipBlanks(const char* text);
char* cutLineComment(char* text);
void stripQuotes(char* text);
bool wildcardMatch(const char* pattern, const char* text, bool caseSensitive);
// A byte count as the tool windows and the save screens show it ("0", "512b", "1.5KB", "2.0MB",
// "1.0GB"); out holds at least 32 characters.
void formatByteSize(double bytes, char* out);
