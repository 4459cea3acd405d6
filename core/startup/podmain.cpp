#include "core/startup/podmain.h"

CPod gPod;
