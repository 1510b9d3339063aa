/*
 * Gives audioKind the first bytes of sound and other files and checks the MIME type it finds, or
 * that it finds none.
 */
#include "store/Uploads.h"

#include <gtest/gtest.h>

using zibo::store::audioKind;

// Some heads start alike, so the type must come from later bytes: RIFF is followed by WAVE or
// WEBP, and the same four bytes open both webm and matroska. An explicit length keeps zero bytes
// that a bare literal would end at.
TEST(AudioKind, TellsTheRecordingFormatsByTheirFirstBytes) {
  const struct {
    std::string head;
    const char* mimeType;  // nullptr: not sound
  } cases[] = {
      {std::string("\x1A\x45\xDF\xA3\x9F\x42\x82\x84webm", 12), "audio/webm"},
      {std::string("\x1A\x45\xDF\xA3\xA3\x42\x82\x88matroska", 16), "audio/x-matroska"},
      {"OggS\x00\x02", "audio/ogg"},
      {std::string("\x00\x00\x00\x1C" "ftypM4A ", 12), "audio/mp4"},
      {std::string("RIFF\x24\x08\x00\x00WAVEfmt ", 16), "audio/wav"},
      {"ID3\x04\x00", "audio/mpeg"},
      {"\xFF\xFB\x90\x64", "audio/mpeg"},   // MPEG-1 layer III frame
      {"\xFF\xF3\x48\xC4", "audio/mpeg"},   // MPEG-2 layer III frame
      {"\xFF\xF1\x50\x80", nullptr},        // AAC in ADTS: layer bits 00
      {"\xFF\xD8\xFF\xE0", nullptr},        // JPEG
      {"\x89PNG\r\n\x1A\n", nullptr},
      {std::string("RIFF\x24\x08\x00\x00WEBP", 12), nullptr},
      {"<html>", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    auto kind = audioKind(c.head);
    if (c.mimeType) {
      // Stops the test here, since the next line dereferences kind.
      ASSERT_TRUE(kind) << c.mimeType;
      EXPECT_EQ(kind->mimeType, c.mimeType);
    } else {
      EXPECT_FALSE(kind) << c.head;
    }
  }
}
