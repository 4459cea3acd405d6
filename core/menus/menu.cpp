/*
 * Defines the shared menu fade value, which starts at zero.
 */
#include "core/menus/menu.h"

float gMenuFade = 0.0f;

