// Text helpers for the system's parsers.
#pragma once

bool isBlank(char c);
void trimBlanks(char* text);
char* skipBlanks(char* text);
const char* skipBlanks(const char* text);
char* cutLineComment(char* text);
void stripQuotes(char* text);
bool wildcardMatch(const char* pattern, const char* text, bool caseSensitive);
