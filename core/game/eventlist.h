// The game's one event list: action texts from scripts, motions, breakers and water.
#pragma once

class CEventList {
 public:
  void execute(const char* text);
};
extern CEventList gEventList;
