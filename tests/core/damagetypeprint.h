// Test messages and failures show a damage kind by the number saved games and missions store.
#pragma once

#include <ostream>

#include "core/state/damage.h"

inline std::ostream& operator<<(std::ostream& out, EDamageType type) { return out << damageTypeCode(type); }
