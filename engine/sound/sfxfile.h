// Per-sample option files ("name.sfx" in the sound folder): distances, priority, length, loop and
// cache kind of a sample when no sample table is loaded.
#pragma once

struct SampleInfo;
class CInStream;

constexpr int kSfxErrorSize = 256;

// True when the file is absent or parses; false with the reason in errorText (kSfxErrorSize).
bool parseSfxFile(SampleInfo* info, char* errorText);
bool parseSfxStream(SampleInfo* info, CInStream* stream, char* errorText);
