// The RIFF/WAVE header reader of the sample cache.
#pragma once

struct SampleInfo;
class CInStream;

// Reads the header of a WAV file from the start of the stream into the description (type, bits,
// channels, rate, length, dataOffset). Null on success, else the reason, which may be formatted
// into reason (128 characters).
const char* readWaveHeader(SampleInfo* info, CInStream* stream, char* reason);
