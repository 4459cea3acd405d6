// The forms the CRC-32 register can take over a block. crc32AddBlock picks the fastest the
// processor offers; tests and benchmarks call each form directly to hold them against each other.
#pragma once

#include <cstddef>
#include <cstdint>

// The register after length bytes, sixteen bytes a step through tables; any processor.
uint32_t crc32Tables(uint32_t crc, const uint8_t* data, size_t length);
// The same by carry-less multiplication folding; nullptr where the processor lacks the
// instructions. Wide is 64 bytes per instruction (VPCLMULQDQ), narrow 16 (PCLMULQDQ).
using Crc32Form = uint32_t (*)(uint32_t crc, const uint8_t* data, size_t length);
Crc32Form crc32FoldNarrow();
Crc32Form crc32FoldWide();
