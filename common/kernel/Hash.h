#pragma once
// Right keys of action names and the CRC-32 of names.
#include <cstdint>
#include <string_view>

namespace fw {

// The 32-bit ELF (PJW) hash over the bytes of the text, as the rights keys have always been made.
uint32_t HashElf32(std::string_view AText);
// The right key of a plain action name: the hash of the whole name.
uint32_t GetHashComp(std::string_view AName);
// The right key of a rights-machinery name ("npmnVev_actTnVevDMEmpresa"): the hash of the name from
// its 9th character on; a name shorter than nine characters hashes the empty text.
uint32_t GetHashCompPrefixado(std::string_view AName);
// zlib's CRC-32 of the bytes.
uint32_t Crc32(std::string_view AText);

}  // namespace fw
