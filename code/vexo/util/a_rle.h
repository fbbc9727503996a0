// Two small codecs for bulky save state (image alpha planes, maps): bit packing of byte values
// into fewer bits, and the self-describing RLE block that rooms write into their save payloads.
//
// RLE block, little-endian:
//   u32 total length of the block, these 8 header bytes included
//   u32 length of the uncompressed data
//   tokens up to the total length, each a token byte T and its data:
//     0x00-0x3F  (T & 0x3F) + 1 zero bytes                        no data
//     0x40-0x7F  (T & 0x3F) + 1 copies of one byte                 1 byte: the value
//     0x80-0xBF  (T & 0x3F) + 1 literal bytes                      those bytes
//     0xC0-0xFF  64 bytes packed w = ((T >> 4) & 3) + 4 bits each,  8 × w bytes; each value plus
//                above the base (T & 0x0F) × 16                    the base is one output byte
// Blocks sit back to back with other fields inside a payload; decoding moves the reader past one.
#pragma once

#include "util/a_bytestream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Appends `count` values of `width` bits (1..8) each, most significant bit first, keeping the low
// `width` bits of each value. The last byte is padded with zero bits: (count × width + 7) / 8
// bytes in all.
void PackBits(aByteWriter& out, const uint8_t* values, size_t count, unsigned width);
// Reads back what PackBits wrote into `values[0..count)`. When the input is shorter the reader
// fails and the values are zero.
void UnpackBits(aByteReader& in, uint8_t* values, size_t count, unsigned width);

// Compresses the writer's bytes from `begin` to its end into one block that replaces them; the
// writer grows or shrinks accordingly. Data that does not compress grows by one byte per 64 plus
// the 8-byte header.
void RleCompress(aByteWriter& out, size_t begin);
// Decodes the block at the reader's cursor and moves past it. A block whose lengths or tokens do
// not fit the bytes present, or whose tokens do not give exactly the stated length, fails the
// reader and yields an empty result.
std::vector<uint8_t> RleDecompress(aByteReader& in);
