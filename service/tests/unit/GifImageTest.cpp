/*
 * Encodes two images as GIF, reads the bytes back with a small decoder of its own and compares the
 * sizes and pixels. decode walks the file block by block, joins the pieces of an image's data and
 * passes them to decodeLzw, which returns one colour index per pixel. The decoder handles what
 * these images need and is no general GIF reader.
 */
#include "media/GifImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace zibo::media;

namespace {

// A reader of what the encoder writes (global table, then image blocks), decoding LZW the
// way browsers do, so that the test checks the bytes and not the encoder's own idea of them.
struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<std::vector<std::uint8_t>> frames;
};

// Low byte first. The casts keep a byte above 127 from turning negative and spoiling the high
// bits.
int get16(const std::string& d, std::size_t at) {
  return static_cast<unsigned char>(d[at]) | (static_cast<unsigned char>(d[at + 1]) << 8);
}

// With minCodeBits 2, codes 0 to 3 are colours, 4 clears the table, 5 ends the data, and the first
// learned sequence gets 6. Codes start at 3 bits.
std::vector<std::uint8_t> decodeLzw(const std::string& data, int minCodeBits) {
  const int clear = 1 << minCodeBits, end = clear + 1;
  std::vector<std::vector<std::uint8_t>> table;
  auto reset = [&] {
    // The clear and end codes get empty slots, so that an entry's index is its code and push_back
    // hands out the next free one.
    table.assign(static_cast<std::size_t>(end + 1), {});
    for (int i = 0; i < clear; ++i) table[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i)};
  };
  reset();
  int bits = minCodeBits + 1, previous = -1;
  std::size_t bit = 0;
  std::vector<std::uint8_t> out;
  while ((bit + static_cast<std::size_t>(bits)) <= data.size() * 8) {
    // Codes are packed from the lowest bit up and may run across bytes.
    int code = 0;
    for (int i = 0; i < bits; ++i, ++bit)
      code |= ((static_cast<unsigned char>(data[bit / 8]) >> (bit % 8)) & 1) << i;
    if (code == clear) {
      reset();
      bits = minCodeBits + 1;
      previous = -1;
      continue;
    }
    if (code == end) return out;
    std::vector<std::uint8_t> entry;
    // A known code also teaches the sequence before it plus this one's first pixel. The first code
    // after a clear has nothing before it and teaches nothing. A full table of 4096 entries stays
    // as it is until the next clear.
    if (code < static_cast<int>(table.size())) {
      entry = table[static_cast<std::size_t>(code)];
      if (previous >= 0 && table.size() < 4096) {
        auto added = table[static_cast<std::size_t>(previous)];
        added.push_back(entry.front());
        table.push_back(added);
      }
    } else {
      // The encoder may use a sequence it has only just made, one step before the reader has it.
      // It must then be the next free code, and is the previous sequence plus its own first pixel:
      // pixels 1 1 1 can come as code 1 and then 6, meaning 1 1.
      EXPECT_EQ(code, static_cast<int>(table.size()));
      EXPECT_GE(previous, 0);
      if (previous < 0) return out;
      entry = table[static_cast<std::size_t>(previous)];
      entry.push_back(entry.front());
      table.push_back(entry);
    }
    out.insert(out.end(), entry.begin(), entry.end());
    previous = code;
    // Three-bit codes give way to four bits once the table holds 8 entries; twelve bits is the
    // most.
    if (static_cast<int>(table.size()) == (1 << bits) && bits < 12) ++bits;
  }
  ADD_FAILURE() << "no end code";
  return out;
}

Decoded decode(const std::string& d) {
  Decoded out;
  EXPECT_EQ(d.substr(0, 6), "GIF89a");
  out.width = get16(d, 6);
  out.height = get16(d, 8);
  // The low three bits hold the table size less one, in bits. A value of 1 means 4 colours, or 12
  // bytes from offset 13, so the blocks begin at 25.
  const int tableBits = (static_cast<unsigned char>(d[10]) & 7) + 1;
  std::size_t at = 13 + 3 * (std::size_t{1} << tableBits);
  while (at < d.size() && d[at] != '\x3B') {
    if (d[at] == '\x21') {  // an extension: skip its sub-blocks
      // Passes the marker and the label; then each sub-block is a length byte and that many bytes,
      // up to a zero length.
      at += 2;
      while (d[at] != '\0') at += static_cast<unsigned char>(d[at]) + 1;
      ++at;
      continue;
    }
    EXPECT_EQ(d[at], '\x2C');
    // The image descriptor takes 10 bytes and no local colour table is expected, so the code size
    // follows it directly.
    const int minCodeBits = static_cast<unsigned char>(d[at + 10]);
    at += 11;
    std::string data;
    while (d[at] != '\0') {
      const auto length = static_cast<unsigned char>(d[at]);
      data.append(d, at + 1, length);
      at += length + 1u;
    }
    ++at;
    out.frames.push_back(decodeLzw(data, minCodeBits));
  }
  EXPECT_EQ(d.back(), '\x3B');
  return out;
}

}  // namespace

TEST(GifImage, DecodesToTheFramesItWasGiven) {
  // Flat areas, a two-colour image, and noise that fills the code table again and again.
  std::uint32_t seed = 12345;
  // The fixed seed gives the same pixels on each run. The higher bits are used because the low
  // ones of such a generator repeat quickly, and the remainder keeps to the four colours of the
  // palette.
  auto noise = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::uint8_t>((seed >> 16) % 4);
  };
  GifImage big{150, 120, {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {}, 10};
  std::vector<std::uint8_t> flat(150 * 120, 0), noisy(150 * 120);
  for (std::size_t i = 0; i < flat.size(); ++i) flat[i] = i % 150 < 75 ? 1 : 2;
  for (auto& pixel : noisy) pixel = noise();
  big.frames = {flat, noisy};
  GifImage small{3, 2, {{0, 0, 0}, {255, 255, 255}}, {{0, 1, 1, 0, 0, 1}}, 10};

  for (const auto* image : {&big, &small}) {
    const auto decoded = decode(encodeGif(*image));
    EXPECT_EQ(decoded.width, image->width);
    EXPECT_EQ(decoded.height, image->height);
    // A wrong count ends the test before the loop could index past the decoded frames.
    ASSERT_EQ(decoded.frames.size(), image->frames.size());
    for (std::size_t i = 0; i < image->frames.size(); ++i) EXPECT_EQ(decoded.frames[i], image->frames[i]) << i;
  }
}
