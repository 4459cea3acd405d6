/*
 * Loads baseline uncompressed TIFF images and saves them as little-endian TIFF. readHeader walks
 * the directory entry by entry, decodes each wanted value through readTiffFieldValues, and leaves
 * what has no place in the image itself in its readerFields. readPixels depends on those fields,
 * so it must follow a successful readHeader on the same image, with the pixel buffers made in
 * between. It seeks to absolute offsets, so the stream position it starts from does not matter.
 * write computes every file offset ahead from a fixed layout, so its entry counts and offset
 * constants must change together.
 */
#include "engine/render/tiff.h"

#include <climits>
#include <cstring>
#include <vector>

#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

namespace {

constexpr const char* kAccessError = "Error accessing file, or file is corrupt";
constexpr const char* kCorrupt = "File is corrupt.";

// These are the TIFF codes for 8, 16 and 32-bit unsigned values. An entry of another type fails
// only if its tag is one that readHeader decodes.
enum { kByte = 1, kShort = 3, kLong = 4 };
// Reader fields of the image.
enum { kRowsPerStrip, kStripOffset, kStripCount, kColourMapOffset, kBigEndian, kSampleDepth };

uint16_t swap16(uint16_t v) { return uint16_t(v << 8 | v >> 8); }
uint32_t swap32(uint32_t v) {
  return v << 24 | (v & 0xFF00) << 8 | (v >> 8 & 0xFF00) | v >> 24;
}

// The value is put together from single bytes, so the result depends neither on the host's byte
// order nor on alignment.
uint16_t load16(const uint8_t* p, bool bigEndian) {
  uint16_t v = uint16_t(p[0] | p[1] << 8);
  return bigEndian ? swap16(v) : v;
}
uint32_t load32(const uint8_t* p, bool bigEndian) {
  uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  return bigEndian ? swap32(v) : v;
}

// Seeks to an absolute offset taken from the file; offsets beyond the stream's range fail.
bool seekTo(CInStream* stream, uint32_t offset) {
  return offset <= uint32_t(INT_MAX) && stream->seek(int(offset), 0);
}

bool isBigEndian(const CImageFile* image) { return image->readerFields[kBigEndian] != 0; }

// ---- Writing ----

void put16(COutStream* out, uint32_t v) {
  uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
  out->write(b, 2);
}
void put32(COutStream* out, uint32_t v) {
  uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  out->write(b, 4);
}

// A directory entry whose values stand left-aligned in its value field (or, for more than two,
// the offset of the values).
void putShortEntry(COutStream* out, uint16_t tag, uint32_t count, uint32_t value, uint32_t second = 0) {
  put16(out, tag);
  put16(out, kShort);
  put32(out, count);
  if (count <= 2) {
    put16(out, value);
    put16(out, second);
  } else {
    put32(out, value);
  }
}
void putLongEntry(COutStream* out, uint16_t tag, uint32_t value) {
  put16(out, tag);
  put16(out, kLong);
  put32(out, 1);
  put32(out, value);
}

}  // namespace

int readTiffFieldValues(STiffField* field, char* errorText, bool countOnly) {
  CInStream* stream = field->stream;
  bool bigEndian = isBigEndian(field->image);
  // readHeader reads the entries one after another from the same stream, so a jump to an outside
  // array must end back here, just behind the current entry.
  int position = stream->tell();
  if (position < 0) {
    setImageError(errorText, "%s", kAccessError);
    return 0;
  }
  int size;
  uint32_t inlineLimit;
  switch (field->type) {
    case kByte: size = 1, inlineLimit = 4; break;
    case kShort: size = 2, inlineLimit = 2; break;
    case kLong: size = 4, inlineLimit = 1; break;
    default: setImageError(errorText, "%s", kCorrupt); return 0;
  }
  // Few enough values stand in the entry itself. They are taken from raw, not value: a big-endian
  // short 8 is stored as 00 08 00 00, which reads as 0x00080000 as a 32-bit word, while load16 on
  // the first two bytes gives 8.
  if (field->count <= inlineLimit) {
    if (countOnly) return 0;
    int n = int(field->count);
    for (int i = 0; i < n; i++) {
      const uint8_t* p = field->raw + i * size;
      field->values[i] = size == 1 ? *p : size == 2 ? load16(p, bigEndian) : load32(p, bigEndian);
    }
    return n;
  }
  // Only the array's offset goes into values[0], and the full count is returned without the cap of
  // 16. Counts beyond INT_MAX are refused because they would come back negative. The stream has
  // not moved, so no seek back is needed.
  if (countOnly) {
    if (field->count > uint32_t(INT_MAX)) {
      setImageError(errorText, "%s", kCorrupt);
      return 0;
    }
    field->values[0] = field->value;
    return int(field->count);
  }
  // Longer arrays are cut to the 16 values that both bytes and field->values can hold. The caller
  // then sees 16, not the real count.
  int n = field->count > 16 ? 16 : int(field->count);
  uint8_t bytes[16 * 4];
  if (!seekTo(stream, field->value) || stream->read(bytes, n * size) != n * size ||
      !stream->seek(position, 0)) {
    setImageError(errorText, "%s", kAccessError);
    return 0;
  }
  for (int i = 0; i < n; i++) {
    const uint8_t* p = bytes + i * size;
    field->values[i] = size == 1 ? *p : size == 2 ? load16(p, bigEndian) : load32(p, bigEndian);
  }
  return n;
}

int CTiffFileFormat::matchesExtension(const char* extension) {
  return compareExtensions(extension, ".tif") == 0 || compareExtensions(extension, ".tiff") == 0 ? 1 : 0;
}

int CTiffFileFormat::readHeader(CImageFile* image, CInStream* stream, char* errorText) {
  uint8_t header[8];
  if (stream->read(header, 8) != 8) {
    setImageError(errorText, "%s", kAccessError);
    return 0;
  }
  int32_t* fields = image->readerFields;
  memset(fields, 0, sizeof image->readerFields);
  if (header[0] == 'M' && header[1] == 'M') {
    fields[kBigEndian] = 1;
  } else if (header[0] != 'I' || header[1] != 'I') {
    setImageError(errorText, "%s", kCorrupt);
    return 0;
  }
  bool bigEndian = fields[kBigEndian] != 0;
  if (load16(header + 2, bigEndian) != 42) {
    setImageError(errorText, "%s", kCorrupt);
    return 0;
  }
  uint8_t countBytes[2];
  if (!seekTo(stream, load32(header + 4, bigEndian)) || stream->read(countBytes, 2) != 2) {
    setImageError(errorText, "%s", kAccessError);
    return 0;
  }
  int entries = load16(countBytes, bigEndian);
  image->width = image->height = image->bitsPerPixel = 0;
  image->alphaKind = 0;
  // Every later failure without a text of its own reports this one.
  setImageError(errorText, "%s", kCorrupt);
  for (int e = 0; e < entries; e++) {
    uint8_t raw[12];
    if (stream->read(raw, 12) != 12) {
      setImageError(errorText, "%s", kAccessError);
      return 0;
    }
    STiffField field = {};
    field.image = image;
    field.stream = stream;
    field.tag = load16(raw, bigEndian);
    field.type = load16(raw + 2, bigEndian);
    field.count = load32(raw + 4, bigEndian);
    field.value = load32(raw + 8, bigEndian);
    memcpy(field.raw, raw + 8, 4);
    auto oneValue = [&]() { return readTiffFieldValues(&field, errorText, false) == 1; };
    // Taken before this entry is handled, so tags 262 and 277 see the depth only if tag 258 came
    // earlier. TIFF sorts entries by ascending tag; in a file that breaks this, depth is still 0
    // here and both checks fail.
    int depth = fields[kSampleDepth];
    switch (field.tag) {
      case 256:
        if (!oneValue()) return 0;
        image->width = int32_t(field.values[0]);
        break;
      case 257:
        if (!oneValue()) return 0;
        image->height = int32_t(field.values[0]);
        break;
      case 258: {
        int n = readTiffFieldValues(&field, errorText, false);
        bool allEight = n >= 1;
        for (int i = 0; i < n; i++) allEight = allEight && field.values[i] == 8;
        // A result of 0 means the decoder failed or the entry was empty, so the error text already
        // set is kept. The limit of 4 also keeps n within kDepth.
        if (!allEight || n > 4) {
          if (n > 0) setImageError(errorText, "Unsupported BitsPerSample/count");
          return 0;
        }
        // The number of samples picks the depth in the file, which can differ from the depth in
        // memory: three samples give 24 in the file but 32 in the image, because readPixels adds
        // an opaque alpha byte. Two samples stay 8 bits per pixel, with the alpha going to a plane
        // of its own.
        static const int kDepth[5] = {0, 8, 8, 24, 32};
        fields[kSampleDepth] = kDepth[n];
        image->bitsPerPixel = n <= 2 ? 8 : 32;
        if (n == 2) image->alphaKind = 1;
        if (n == 4) image->alphaKind = 3;
        break;
      }
      case 259:
        if (!oneValue()) return 0;
        if (field.values[0] != 1) {
          setImageError(errorText, "Unsupported Compression: %d", int(field.values[0]));
          return 0;
        }
        break;
      case 262:
        if (!oneValue()) return 0;
        if (field.values[0] == 2) {
          if (depth < 24) return 0;
        } else if (field.values[0] == 3) {
          if (depth != 8) return 0;
        } else {
          setImageError(errorText, "Unsupported PhotometricInterpretation: %d", int(field.values[0]));
          return 0;
        }
        break;
      case 273:
        // A single strip has its offset in the entry itself. With more strips the field keeps the
        // offset of the offset table, and readPixels looks at kStripCount to tell the two apart.
        if (field.count == 1) {
          if (!oneValue()) return 0;
          fields[kStripCount] = 1;
          fields[kStripOffset] = int32_t(field.values[0]);
        } else {
          if (field.type != kLong) return 0;
          int n = readTiffFieldValues(&field, errorText, true);
          if (n < 2) return 0;
          fields[kStripCount] = n;
          fields[kStripOffset] = int32_t(field.values[0]);
        }
        break;
      case 277: {
        if (!oneValue()) return 0;
        uint32_t samples = field.values[0];
        // The sample count must agree with what tag 258 described, since readPixels takes its
        // bytes per pixel from that depth alone.
        bool fits = (samples == 1 && depth == 8 && image->alphaKind != 1) ||
                    (samples == 2 && depth == 8 && image->alphaKind == 1) || (samples == 3 && depth == 24) ||
                    (samples == 4 && depth == 32);
        if (!fits) return 0;
        break;
      }
      case 278:
        if (!oneValue()) return 0;
        // The standard's "all rows in one strip" (2^32 - 1) and other huge counts stay positive.
        fields[kRowsPerStrip] = field.values[0] > uint32_t(INT_MAX) ? INT_MAX : int32_t(field.values[0]);
        break;
      case 284:
        if (!oneValue()) return 0;
        if (field.values[0] != 1) {
          setImageError(errorText, "Unsupported PlanarConfiguration: %d", int(field.values[0]));
          return 0;
        }
        break;
      case 320:
        // A colour map is 3 times 256 shorts. Only its offset is kept here; readPixels loads the
        // entries after the strips.
        if (field.type != kShort || readTiffFieldValues(&field, errorText, true) != 768) return 0;
        fields[kColourMapOffset] = int32_t(field.value);
        break;
      default:
        break;
    }
  }
  // Done after the loop, when the height is known. A value of INT_MAX with a height of 64 becomes
  // 64, which keeps the row arithmetic in readPixels small.
  if (fields[kRowsPerStrip] > image->height) fields[kRowsPerStrip] = image->height;
  // Offsets above INT_MAX were stored as negative numbers and fail here along with missing ones.
  // The strips must cover the image: 3 strips of 64 rows are enough for a height of 192 but not
  // 193. The product is taken in 64 bits because the strip count can be as large as INT_MAX.
  if (image->width < 1 || image->height < 1 || image->width > kMaxImageDimension ||
      image->height > kMaxImageDimension || image->bitsPerPixel < 8 || fields[kSampleDepth] < 8 ||
      fields[kStripOffset] <= 0 || (image->bitsPerPixel == 8 && fields[kColourMapOffset] <= 0) ||
      int64_t(fields[kStripCount]) * fields[kRowsPerStrip] < image->height) {
    setImageError(errorText, "%s", kCorrupt);
    return 0;
  }
  if (fields[kSampleDepth] == 24) {
    debugPrintf("*************************************************\n");
    debugPrintf("WARNING! You are flushing memory down the toilet!\n");
    debugPrintf("Please convert %s to an indexed texture.\n", image->fileInfo.name);
    debugPrintf("*************************************************\n");
  }
  if (errorText) errorText[0] = 0;
  return 1;
}

int CTiffFileFormat::readPixels(CImageFile* image, CInStream* stream, char* errorText) {
  const int32_t* fields = image->readerFields;
  bool bigEndian = isBigEndian(image);
  int depth = fields[kSampleDepth];
  bool withAlpha = depth == 8 && image->alphaKind == 1;
  int width = image->width, height = image->height;
  int bytesPerPixel = depth == 8 ? (withAlpha ? 2 : 1) : depth / 8;
  if (depth != 8 && depth != 24 && depth != 32) {
    setImageError(errorText, "Invalid bitsPerPixel: %d", depth);
    return 0;
  }
  // The buffers must have the layout the header described.
  if (image->bitsPerPixel != (depth == 8 ? 8 : 32) || (withAlpha && !image->alphaPlane) || !image->pixels ||
      fields[kRowsPerStrip] < 1) {
    setImageError(errorText, "%s", kAccessError);
    return 0;
  }
  std::vector<uint8_t> row(size_t(width) * size_t(bytesPerPixel));
  int rowsPerStrip = fields[kRowsPerStrip];
  // Strips that would start below the last row are not read, and the row check inside lets the
  // last strip be shorter than the others.
  for (int s = 0; s < fields[kStripCount] && int64_t(s) * rowsPerStrip < height; s++) {
    uint32_t start = uint32_t(fields[kStripOffset]);
    if (fields[kStripCount] > 1) {
      uint8_t bytes[4];
      // Each strip looks up its own 4-byte table entry, because reading the previous strip has
      // moved the stream.
      if (!seekTo(stream, uint32_t(fields[kStripOffset]) + 4u * uint32_t(s)) || stream->read(bytes, 4) != 4) {
        setImageError(errorText, "%s", kAccessError);
        return 0;
      }
      start = load32(bytes, bigEndian);
    }
    if (!seekTo(stream, start)) {
      setImageError(errorText, "%s", kAccessError);
      return 0;
    }
    for (int r = 0; r < rowsPerStrip; r++) {
      int y = s * rowsPerStrip + r;
      if (y >= height) break;
      if (stream->read(row.data(), int(row.size())) != int(row.size())) {
        setImageError(errorText, "%s", kAccessError);
        return 0;
      }
      uint8_t* out = image->pixels + size_t(y) * size_t(image->rowPitch());
      if (withAlpha) {
        uint8_t* alpha = image->alphaPlane + size_t(y) * size_t(image->alphaRowPitch());
        for (int x = 0; x < width; x++) {
          out[x] = row[x * 2];
          alpha[x] = row[x * 2 + 1];
        }
      } else if (depth == 8) {
        memcpy(out, row.data(), size_t(width));
      } else {
        for (int x = 0; x < width; x++) {
          const uint8_t* p = row.data() + size_t(x) * size_t(bytesPerPixel);
          uint32_t a = depth == 32 ? p[3] : 255;
          // The file holds red, green, blue and then alpha, while memory holds 0xAARRGGBB words.
          // The RGB bytes 10 20 30 (hex) become 0xFF102030.
          uint32_t argb = a << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
          memcpy(out + size_t(x) * 4, &argb, 4);
        }
      }
    }
  }
  if (depth == 8) {
    uint8_t map[768 * 2];
    if (!seekTo(stream, uint32_t(fields[kColourMapOffset])) || stream->read(map, sizeof map) != int(sizeof map)) {
      setImageError(errorText, "%s", kAccessError);
      return 0;
    }
    // The file stores all reds, then all greens, then all blues; the palette interleaves them. The
    // green of entry 5 is read at byte (256 + 5) * 2 = 522 and goes to palette[16]. Scaling takes
    // 65535 to 255 and 32896 to 128.
    for (int c = 0; c < 3; c++)
      for (int i = 0; i < 256; i++)
        image->palette[i * 3 + c] = uint8_t(uint32_t(load16(map + (c * 256 + i) * 2, bigEndian)) * 255 / 65535);
  }
  return 1;
}

int CTiffFileFormat::write(CImageFile* image, COutStream* out, char* errorText) {
  int bits = image->bitsPerPixel;
  if (bits != 8 && bits != 32) {
    setImageError(errorText, "Can't save this format");
    return 0;
  }
  bool withAlpha = bits == 8 && image->alphaBits() != 0 && image->alphaPlane;
  uint32_t width = uint32_t(image->width), height = uint32_t(image->height);
  // The size of the tightly packed rows, from which the colour map's offset follows: 64 x 32
  // pixels with alpha take 4096 bytes, which puts the map at 158 + 4096 = 4254.
  uint32_t dataBytes = width * height * (bits == 8 ? (withAlpha ? 2 : 1) : 4);
  out->write("II", 2);
  put16(out, 42);
  put32(out, 8);
  // The count must equal the number of entries written below; the colour map is the twelfth and is
  // written only for paletted images.
  put16(out, bits == 8 ? 12 : 11);
  putLongEntry(out, 254, 0);
  putLongEntry(out, 256, width);
  putLongEntry(out, 257, height);
  // Four shorts do not fit in the entry, so the 32-bit case gives their offset: 8 header bytes, 2
  // for the count, 11 * 12 for the entries and 4 for the closing zero make 146.
  if (bits == 8)
    putShortEntry(out, 258, withAlpha ? 2 : 1, 8, withAlpha ? 8 : 0);
  else
    putShortEntry(out, 258, 4, 146);
  putShortEntry(out, 259, 1, 1);
  putShortEntry(out, 262, 1, bits == 8 ? 3 : 2);
  // Pixels follow the directory directly. With 12 entries it ends at 8 + 2 + 144 + 4 = 158; with
  // 11 it ends at 146, and the four depth shorts bring that to 154.
  putLongEntry(out, 273, bits == 8 ? 158 : 154);
  putShortEntry(out, 277, 1, bits == 8 ? (withAlpha ? 2 : 1) : 4);
  putLongEntry(out, 278, height);
  putLongEntry(out, 279, dataBytes);
  putShortEntry(out, 284, 1, 1);
  if (bits == 8) putShortEntry(out, 320, 768, 158 + dataBytes);
  // A zero offset for the next directory ends the chain.
  put32(out, 0);
  if (bits == 32)
    for (int i = 0; i < 4; i++) put16(out, 8);
  std::vector<uint8_t> row;
  // Rows go out without the padding that rowPitch may include, as dataBytes and the offsets
  // assume.
  for (int y = 0; y < image->height && image->pixels; y++) {
    row.clear();
    const uint8_t* pixels = image->pixels + size_t(y) * size_t(image->rowPitch());
    if (bits == 8) {
      const uint8_t* alpha =
          withAlpha ? image->alphaPlane + size_t(y) * size_t(image->alphaRowPitch()) : nullptr;
      for (int x = 0; x < image->width; x++) {
        row.push_back(pixels[x]);
        if (alpha) row.push_back(alpha[x]);
      }
    } else {
      for (int x = 0; x < image->width; x++) {
        uint32_t argb = image->getPixel(x, y);
        row.insert(row.end(), {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)});
      }
    }
    out->write(row.data(), int(row.size()));
  }
  // Written plane by plane, as readPixels expects. The factor is exactly 257, so 128 becomes 32896
  // and reads back as 128.
  if (bits == 8)
    for (int c = 0; c < 3; c++)
      for (int i = 0; i < 256; i++) put16(out, uint32_t(image->palette[i * 3 + c]) * 65535 / 255);
  return 1;
}
