/*
 * Hashes names to 32 bits: one shift-and-fold loop serves both rights-key functions, while the CRC
 * is left to zlib.
 */
#include "common/kernel/Hash.h"

#include <zlib.h>

namespace fw {

uint32_t HashElf32(std::string_view AText) {
  uint32_t h = 0;
  for (unsigned char c : AText) {
    h = (h << 4) + c;
    uint32_t g = h & 0xF0000000u;
    if (g != 0) h ^= g >> 24;
    // Clearing the top four bits keeps h below 2^28, so the next shift by four loses nothing.
    h &= ~g;
  }
  return h;
}

uint32_t GetHashComp(std::string_view AName) { return HashElf32(AName); }

uint32_t GetHashCompPrefixado(std::string_view AName) {
  return HashElf32(AName.size() >= 9 ? AName.substr(8) : std::string_view());
}

uint32_t Crc32(std::string_view AText) {
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(AText.data()), static_cast<uInt>(AText.size()));
  return static_cast<uint32_t>(crc);
}

}  // namespace fw
