// Checked field reads for the .smb loader: a file that is cut short or whose counts cannot fit
// in what is left of it is fatal, naming the file and the field, before anything is allocated.
#pragma once

#include <cstdint>

class CInStream;

// Fatal "<who> - <source>: <field> cut short" unless all size bytes were read.
void smbRead(CInStream* stream, void* buffer, int size, const char* who, const char* source, const char* field);
// Fatal unless 0 <= count and count * itemSize bytes can still follow.
void smbCheckCount(CInStream* stream, int64_t count, int64_t itemSize, const char* who, const char* source,
                   const char* field);
int32_t smbReadInt32(CInStream* stream, const char* who, const char* source, const char* field);
// A 32-byte name slot, always terminated inside its slot.
void smbReadName(CInStream* stream, char* slot, const char* who, const char* source);

// The file name a model loads from: the base name of name (folder and extension dropped) with
// ".smb".
void modelFileName(const char* name, char* out, int size);
