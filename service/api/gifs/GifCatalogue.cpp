/*
 * Draws a fixed set of animated pictures, encodes them as GIFs and finds them by words or by file
 * name. A picture pairs its texts and colours with a shape function that turns a point and a
 * frame's scale into a palette index, and draw samples that function pixel by pixel. The
 * constructor renders each picture in each size, so search and file only read the entries and
 * return pointers into them, valid while the catalogue lives. Titles, slugs and queries go through
 * the same folding and word splitting, which is what makes them comparable.
 */
#include "api/gifs/GifCatalogue.h"

#include "media/GifImage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <numbers>

namespace zibo::api {

namespace {

// Is the point (u, v), both in -1 … 1 with v growing downwards, inside the shape drawn at
// `scale`? 1 for the main colour, 2 for the accent, 0 for the background.
using Shape = std::function<int(double u, double v, double scale)>;

struct Picture {
  const char* title;
  const char* slug;
  media::Rgb background;
  media::Rgb main;
  media::Rgb accent;
  Shape shape;
};

// The two ends must differ, since the squared length of the segment is the divisor.
double distanceToSegment(double u, double v, double au, double av, double bu, double bv) {
  const double du = bu - au, dv = bv - av;
  // `t` is how far along the segment the nearest point lies, 0 at the first end and 1 at the
  // second. Clamping it measures from an end when the point lies beyond, which gives strokes round
  // caps.
  const double t = std::clamp(((u - au) * du + (v - av) * dv) / (du * du + dv * dv), 0.0, 1.0);
  return std::hypot(u - (au + t * du), v - (av + t * dv));
}

// Taking |u| mirrors one eye and one ear to both sides. Each ear is a triangle whose tip is at v =
// -0.75 * s and whose half width grows downwards: at s = 1 and v = -0.35 it is 0.4 * 0.45 = 0.18.
int cat(double u, double v, double s) {
  const double r = std::hypot(u, v - 0.1);
  const bool eye = std::hypot(std::abs(u) - 0.22, v + 0.0) < 0.08 * s;
  if (r < 0.5 * s) return eye ? 2 : 1;
  const bool ear = v < -0.1 && v > -0.75 * s && std::abs(std::abs(u) - 0.32) < (v + 0.75 * s) * 0.45;
  return ear ? 1 : 0;
}

// The outline's radius swings five times a turn between 0.2 * s and 0.7 * s. At the angle -π/2 the
// cosine is 1, so one tip points straight up, v growing downwards.
int star(double u, double v, double s) {
  const double r = std::hypot(u, v), angle = std::atan2(v, u);
  const double edge = s * (0.45 + 0.25 * std::cos(5 * angle + std::numbers::pi / 2));
  if (r < edge * 0.45) return 2;
  return r < edge ? 1 : 0;
}

// Two strokes meet at (-0.12 * s, 0.38 * s). Their lengths follow the scale, while the half
// thickness of 0.13 stays fixed.
int check(double u, double v, double s) {
  const double d = std::min(distanceToSegment(u, v, -0.5 * s, 0.0, -0.12 * s, 0.38 * s),
                            distanceToSegment(u, v, -0.12 * s, 0.38 * s, 0.55 * s, -0.4 * s));
  return d < 0.13 ? 1 : 0;
}

// The cup and its handle ignore the scale and stand still; only the steam uses it, as the phase of
// a sine.
int cup(double u, double v, double s) {
  const bool body = u > -0.5 && u < 0.25 && v > -0.05 && v < 0.6;
  const bool handle = std::abs(std::hypot(u - 0.3, v - 0.25) - 0.16) < 0.06;
  // Steam rises and sways with the frame.
  const bool steam = v < -0.15 && v > -0.8 && std::abs(std::abs(u + 0.12) - 0.18 - 0.08 * std::sin(v * 9 + s * 20)) < 0.04;
  if (body) return 1;
  if (handle) return 1;
  return steam ? 2 : 0;
}

// Tests the sign of the implicit heart curve (x² + y² - 1)³ - x²y³, negative inside: the origin
// gives -1. `y` is negated because v grows downwards.
int heart(double u, double v, double s) {
  const double x = u / (0.75 * s), y = -(v - 0.05) / (0.75 * s);
  const double a = x * x + y * y - 1;
  return a * a * a - x * x * y * y * y < 0 ? 1 : 0;
}

// Twelve rays lie between the radii 0.45 and 0.75 * s, with a gap around the fixed disc. The scale
// also shifts their phase, so a step of 0.1 turns them by 0.6 / 12 = 0.05 radians.
int sun(double u, double v, double s) {
  const double r = std::hypot(u, v), angle = std::atan2(v, u);
  if (r < 0.35) return 1;
  const bool ray = r < 0.75 * s && std::cos(12 * angle + s * 6) > 0.55 && r > 0.45;
  return ray ? 2 : 0;
}

// The square is cut into cells a quarter of a unit wide, each with a dot at its centre. The scale
// slides the rows, and as cellV counts the slid rows, a dot keeps its colour while it moves.
int confetti(double u, double v, double s) {
  const int cellU = static_cast<int>(std::floor((u + 1) * 4)), cellV = static_cast<int>(std::floor((v + 1) * 4 + s * 8));
  const double cu = (u + 1) * 4 - cellU - 0.5, cv = (v + 1) * 4 + s * 8 - std::floor((v + 1) * 4 + s * 8) - 0.5;
  if (std::hypot(cu, cv) > 0.22) return 0;
  return (cellU + cellV) % 2 == 0 ? 1 : 2;
}

int ring(double u, double v, double s) {
  const double r = std::hypot(u, v);
  if (std::abs(r - 0.5 * s) < 0.12) return 1;
  return r < 0.15 * s ? 2 : 0;
}

// The frame scales 0.8, 0.9 and 1.0 give tilts of -0.15, 0.15 and 0.45 radians, and the point is
// turned about (0, 0.4), the base of the hand.
int wave(double u, double v, double s) {
  // A hand waving: a palm tilted from side to side.
  const double tilt = (s - 0.85) * 3;
  const double x = u * std::cos(tilt) - (v - 0.4) * std::sin(tilt), y = u * std::sin(tilt) + (v - 0.4) * std::cos(tilt);
  if (std::hypot(x, y + 0.25) < 0.3) return 1;
  for (int finger = -2; finger <= 1; ++finger)
    if (distanceToSegment(x, y, finger * 0.13 + 0.06, -0.35, finger * 0.15 + 0.06, -0.85) < 0.06) return 1;
  return distanceToSegment(x, y, 0.28, -0.3, 0.5, -0.55) < 0.06 ? 1 : 0;
}

// `lift` raises the hand without resizing it: 0.1 at scale 0.8, and nothing at 1.0.
int thumb(double u, double v, double s) {
  const double lift = (1 - s) * 0.5;
  const double y = v + lift;
  if (u > -0.35 && u < 0.3 && y > -0.05 && y < 0.55) return 1;
  if (distanceToSegment(u, y, -0.05, -0.05, 0.05, -0.6) < 0.14) return 1;
  return u > -0.6 && u < -0.4 && y > 0.0 && y < 0.55 ? 2 : 0;
}

// Built once, on the first call. The order matters: the constructor numbers the entries by it, and
// search returns them in it.
const std::vector<Picture>& pictures() {
  static const std::vector<Picture> all = {
      {"Gato curioso", "gato-curioso", {0xfe, 0xf0, 0x8a}, {0x71, 0x3f, 0x12}, {0x16, 0xa3, 0x4a}, cat},
      {"Parabéns!", "parabens", {0x3b, 0x1d, 0x8a}, {0xfa, 0xcc, 0x15}, {0xf4, 0x72, 0xb6}, star},
      {"Ok, combinado", "ok-combinado", {0xbb, 0xf7, 0xd0}, {0x14, 0x53, 0x2d}, {0x16, 0xa3, 0x4a}, check},
      {"Café da manhã", "cafe-da-manha", {0xfe, 0xd7, 0xaa}, {0x7c, 0x2d, 0x12}, {0xff, 0xff, 0xff}, cup},
      {"Muito obrigado", "muito-obrigado", {0xfb, 0xcf, 0xe8}, {0xdc, 0x26, 0x26}, {0xff, 0xff, 0xff}, heart},
      {"Bom dia", "bom-dia", {0xba, 0xe6, 0xfd}, {0xfa, 0xcc, 0x15}, {0xea, 0x58, 0x0c}, sun},
      {"Festa", "festa", {0x1e, 0x1b, 0x4b}, {0xf4, 0x72, 0xb6}, {0x22, 0xd3, 0xee}, confetti},
      {"Uau", "uau", {0xc7, 0xd2, 0xfe}, {0x4f, 0x46, 0xe5}, {0xf8, 0x71, 0x71}, ring},
      {"Tchau", "tchau", {0xd9, 0xf9, 0x9d}, {0xd9, 0x77, 0x06}, {0x36, 0x53, 0x14}, wave},
      {"Sim", "sim", {0xe0, 0xf2, 0xfe}, {0x25, 0x63, 0xeb}, {0x1e, 0x3a, 0x8a}, thumb},
  };
  return all;
}

constexpr std::pair<const char*, int> kSizes[] = {{"xs", 64}, {"sm", 120}, {"md", 200}, {"hd", 260}};
// The scale goes up and back down, so the step from the last frame to the first is as small as the
// others.
constexpr double kFrameScales[] = {0.8, 0.9, 1.0, 0.9};

GifRendition draw(const Picture& picture, int size) {
  media::GifImage image;
  image.width = size;
  image.height = size;
  // The order is the contract with the shapes, whose 0, 1 and 2 index this palette. None returns
  // 3; the white entry brings the palette to four, and GIF colour tables hold a power of two.
  image.palette = {picture.background, picture.main, picture.accent, {0xff, 0xff, 0xff}};
  image.frameDelayCentiseconds = 15;
  for (double scale : kFrameScales) {
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Samples the middle of each pixel, which keeps the picture symmetric: at size 64 the
        // first column is at -0.984375 and the last at 0.984375.
        const double u = (x + 0.5) / size * 2 - 1, v = (y + 0.5) / size * 2 - 1;
        frame[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] =
            static_cast<std::uint8_t>(picture.shape(u, v, scale));
      }
    image.frames.push_back(std::move(frame));
  }
  return {media::encodeGif(image), size, size};
}

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : foldForSearch(text)) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      word.push_back(c);
    } else if (!word.empty()) {
      out.push_back(std::move(word));
      // A moved-from string has an unspecified value, so it is cleared before the next word.
      word.clear();
    }
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

}  // namespace

std::string foldForSearch(std::string_view text) {
  // The accented letters of Portuguese, as UTF-8, and what they fold to.
  static const std::pair<std::string_view, char> kFolds[] = {
      {"á", 'a'}, {"à", 'a'}, {"â", 'a'}, {"ã", 'a'}, {"ä", 'a'}, {"Á", 'a'}, {"À", 'a'}, {"Â", 'a'}, {"Ã", 'a'},
      {"é", 'e'}, {"ê", 'e'}, {"è", 'e'}, {"É", 'e'}, {"Ê", 'e'}, {"í", 'i'}, {"Í", 'i'}, {"ó", 'o'}, {"ô", 'o'},
      {"õ", 'o'}, {"ö", 'o'}, {"Ó", 'o'}, {"Ô", 'o'}, {"Õ", 'o'}, {"ú", 'u'}, {"ü", 'u'}, {"Ú", 'u'}, {"ç", 'c'},
      {"Ç", 'c'}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool folded = false;
    for (const auto& [accented, plain] : kFolds)
      if (text.substr(i, accented.size()) == accented) {
        out.push_back(plain);
        i += accented.size();
        folded = true;
        break;
      }
    if (folded) continue;
    // The cast is needed because std::tolower is undefined for negative char values, which UTF-8
    // bytes can be.
    out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(text[i]))));
    ++i;
  }
  return out;
}

GifCatalogue::GifCatalogue() {
  std::int64_t id = 0;
  for (const auto& picture : pictures()) {
    GifEntry entry;
    entry.id = ++id;
    entry.title = picture.title;
    entry.slug = picture.slug;
    for (const auto& [name, size] : kSizes) entry.sizes[name] = draw(picture, size);
    entries_.push_back(std::move(entry));
  }
}

// "bo di" finds "Bom dia", as each query word begins one of its words, while "om" does not. A
// query with no letters or digits leaves nothing to match, and std::all_of over nothing is true,
// so all entries come back.
std::vector<const GifEntry*> GifCatalogue::search(std::string_view query) const {
  const auto wanted = words(query);
  std::vector<const GifEntry*> out;
  for (const auto& entry : entries_) {
    const auto own = words(entry.title + " " + entry.slug);
    const bool matches = std::all_of(wanted.begin(), wanted.end(), [&](const std::string& word) {
      return std::any_of(own.begin(), own.end(), [&](const std::string& w) { return w.starts_with(word); });
    });
    if (matches) out.push_back(&entry);
  }
  return out;
}

const GifRendition* GifCatalogue::file(std::string_view name) const {
  if (!name.ends_with(".gif")) return nullptr;
  name.remove_suffix(4);
  // Slugs contain hyphens themselves, so the last one is the separator: "bom-dia-sm.gif" splits
  // into "bom-dia" and "sm".
  const auto dash = name.rfind('-');
  if (dash == std::string_view::npos) return nullptr;
  const auto slug = name.substr(0, dash), size = name.substr(dash + 1);
  for (const auto& entry : entries_) {
    if (entry.slug != slug) continue;
    auto found = entry.sizes.find(std::string(size));
    return found == entry.sizes.end() ? nullptr : &found->second;
  }
  return nullptr;
}

}  // namespace zibo::api
