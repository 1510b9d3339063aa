#pragma once
// A small GIF89a encoder: frames of palette indices, LZW-compressed, looping forever. Enough
// to draw the stand-in GIF catalogue's pictures; not a general image library.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zibo::media {

using Rgb = std::array<std::uint8_t, 3>;

struct GifImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> palette;                     // 2 to 256 colours
  std::vector<std::vector<std::uint8_t>> frames;  // width × height indices each, row by row
  int frameDelayCentiseconds = 10;
};

// The file's bytes. Indices outside the palette are drawn in its first colour.
std::string encodeGif(const GifImage& image);

}  // namespace zibo::media
