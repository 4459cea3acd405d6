#include "core/characters/heroentry.h"

#include "core/characters/mainchar.h"
#include "engine/base/stub.h"
