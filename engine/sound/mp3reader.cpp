/*
 * Holds one copied table of read callbacks; without queue, none is reported.
 */
#include "engine/sound/mp3reader.h"

namespace {
SMp3ReadApi gMp3ReadApi = {};
}

void setMp3ReadApi(const SMp3ReadApi* api) { gMp3ReadApi = api ? *api : SMp3ReadApi{}; }

const SMp3ReadApi* getMp3ReadApi() { return gMp3ReadApi.queue ? &gMp3ReadApi : nullptr; }
