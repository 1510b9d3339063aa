#include "media/GifImage.h"

#include <algorithm>
#include <vector>

namespace zibo::media {

namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kMaxCodes = 1 << kMaxCodeBits;

void put16(std::string& out, int value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// Codes of varying width, least significant bit first, cut into sub-blocks of 255 bytes.
class CodeWriter {
 public:
  void put(int code, int bits) {
    buffer_ |= static_cast<std::uint32_t>(code) << used_;
    used_ += bits;
    while (used_ >= 8) {
      bytes_.push_back(static_cast<char>(buffer_ & 0xFF));
      buffer_ >>= 8;
      used_ -= 8;
    }
  }
  void finishInto(std::string& out) {
    if (used_ > 0) bytes_.push_back(static_cast<char>(buffer_ & 0xFF));
    for (std::size_t at = 0; at < bytes_.size(); at += 255) {
      const auto length = std::min<std::size_t>(255, bytes_.size() - at);
      out.push_back(static_cast<char>(length));
      out.append(bytes_, at, length);
    }
    out.push_back('\0');
  }

 private:
  std::string bytes_;
  std::uint32_t buffer_ = 0;
  int used_ = 0;
};

// LZW as GIF has it: clear and end codes after the colours, widths growing with the table,
// and a fresh table (announced by a clear code) once it is full.
void compress(const std::vector<std::uint8_t>& indices, int minCodeBits, int colours, std::string& out) {
  const int clear = 1 << minCodeBits;
  const int end = clear + 1;
  CodeWriter writer;
  // The code for "code followed by colour", or -1: a flat table, as the palette is small.
  std::vector<std::int16_t> table(static_cast<std::size_t>(kMaxCodes) * static_cast<std::size_t>(colours), -1);
  int next = end + 1;
  int bits = minCodeBits + 1;
  auto reset = [&] {
    std::fill(table.begin(), table.end(), std::int16_t{-1});
    next = end + 1;
    bits = minCodeBits + 1;
  };
  auto colour = [&](std::uint8_t index) { return index < colours ? index : std::uint8_t{0}; };

  writer.put(clear, bits);
  if (!indices.empty()) {
    int prefix = colour(indices.front());
    for (std::size_t i = 1; i < indices.size(); ++i) {
      const auto pixel = colour(indices[i]);
      const auto key = static_cast<std::size_t>(prefix) * static_cast<std::size_t>(colours) + pixel;
      if (table[key] >= 0) {
        prefix = table[key];
        continue;
      }
      writer.put(prefix, bits);
      if (next < kMaxCodes) {
        table[key] = static_cast<std::int16_t>(next);
        // The reader widens its codes once its table holds this code, one step behind.
        if (next >= (1 << bits) && bits < kMaxCodeBits) ++bits;
        ++next;
      } else {
        writer.put(clear, bits);
        reset();
      }
      prefix = pixel;
    }
    writer.put(prefix, bits);
    if (next == (1 << bits) && bits < kMaxCodeBits) ++bits;
  }
  writer.put(end, bits);
  out.push_back(static_cast<char>(minCodeBits));
  writer.finishInto(out);
}

}  // namespace

std::string encodeGif(const GifImage& image) {
  int tableBits = 1;
  while ((1 << tableBits) < static_cast<int>(image.palette.size()) && tableBits < 8) ++tableBits;
  const auto colours = static_cast<int>(std::min<std::size_t>(image.palette.size(), 256));

  std::string out = "GIF89a";
  put16(out, image.width);
  put16(out, image.height);
  out.push_back(static_cast<char>(0x80 | ((tableBits - 1) << 4) | (tableBits - 1)));  // a global table
  out.push_back('\0');  // background colour
  out.push_back('\0');  // square pixels
  for (int i = 0; i < (1 << tableBits); ++i) {
    const auto rgb = i < static_cast<int>(image.palette.size()) ? image.palette[static_cast<std::size_t>(i)] : Rgb{};
    out.append(reinterpret_cast<const char*>(rgb.data()), rgb.size());
  }
  if (image.frames.size() > 1) {
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);  // loop forever
    put16(out, 0);
    out.push_back('\0');
  }
  for (const auto& frame : image.frames) {
    out.append("\x21\xF9\x04\x04", 4);  // each frame replaces the last
    put16(out, image.frameDelayCentiseconds);
    out.append("\x00\x00", 2);
    out.push_back('\x2C');
    put16(out, 0);
    put16(out, 0);
    put16(out, image.width);
    put16(out, image.height);
    out.push_back('\0');
    compress(frame, std::max(2, tableBits), colours, out);
  }
  out.push_back('\x3B');
  return out;
}

}  // namespace zibo::media
