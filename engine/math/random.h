// Random numbers, angle wrapping, clamps and range tests, and the reciprocal table of the span fill.
#pragma once

#include <cstdint>

// The system's 15-bit generator: one state per thread, draws in [0, 32767].
void seedRandom(uint32_t seed);
int randomDraw();

float randomUnit();
float randomFloat(float lo, float hi);
int randomInt(int lo, int hi);
bool randomChance(float p);

float wrapAnglePi(float a);
float wrapAngle2Pi(float a);
float clampAngle(float a, float limit);
float approachAngle(float target, float rate, float current, float dt);
float responseCurve(float shape, float x);

float clampFloat(float lo, float value, float hi);
float clampSymmetric(float value, float limit);
int clampInt(int lo, int value, int hi);
int clampIntSymmetric(int value, int limit);
int compareToRange(float lo, float value, float hi);
int compareToSymmetricRange(float value, float limit);
bool isInRange(float lo, float value, float hi);
bool isInSymmetricRange(float value, float limit);

constexpr int kReciprocalEntries = 1920;
extern uint32_t gReciprocalTable[kReciprocalEntries];
void initReciprocalTable();

void shutdownStub();
[[noreturn]] void breakLoop();
