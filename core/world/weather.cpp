#include "core/world/weather.h"

#include "engine/base/stub.h"

namespace {
int gWeatherType = 0;
}

void CWeather::setType(int type) {
  traceStub("CWeather::setType");
  gWeatherType = type;
}

int CWeather::getType() { return gWeatherType; }

void CWeather::update(float) { traceStub("CWeather::update"); }

void CWeather::cacheWindSound() { traceStub("CWeather::cacheWindSound"); }
