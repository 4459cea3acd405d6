// Weather: rain, snow, lightning, thunder and wind per level.
#pragma once

class CWeather {
 public:
  static void setType(int type);
  static int getType();
  static void update(float dt);
  static void cacheWindSound();
};
