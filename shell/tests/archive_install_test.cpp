// Installing a release archive: the swap of the install folder, and every archive that must be
// refused without touching what is installed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "tar_builder.h"
#include "temp_dir.h"
#include "update/archive_install.h"
#include "update/update_error.h"

using namespace app_lib::update;
namespace fs = std::filesystem;
using Kind = TarEntry::Kind;

namespace {

// A file that can't be opened reads as an empty string, so a missing file shows up as a failed
// comparison.
std::string read(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An installed app: <root>/Zibo/app (version 1.0.8) and a data file.
struct Installed {
  // Must stay above folder, whose initialiser calls root.path().
  TempDir root;
  fs::path folder = root.path() / "Zibo";
  Installed() {
    fs::create_directories(folder / "share");
    std::ofstream(folder / "app") << "app 1.0.8";
    fs::permissions(folder / "app", fs::perms::owner_all);
    std::ofstream(folder / "share" / "data") << "old data";
  }
  // Everything in the root: the install folder and nothing left beside it.
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    // The iterator doesn't follow folder symlinks by default. That matters for lib/self, which
    // points to its own folder and would otherwise be walked again and again.
    for (const auto& entry : fs::recursive_directory_iterator(root.path())) {
      names.push_back(entry.path().lexically_relative(root.path()).string());
    }
    // Directory order is unspecified, so the names are sorted to make listings comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
};

// A valid executable entry. The refusal cases put it first, so that the bad entry beside it is
// what causes the refusal and not a missing app.
const TarEntry kApp109{Kind::File, "./app", "app 1.0.9", 0755};

}  // namespace

TEST(ArchiveInstall, SwapsTheNewFolderInAndRemovesTheOld) {
  Installed installed;
  // The link lib/app has to be resolved step by step: self is lib itself, its parent is the
  // install folder, and app there is the new executable. Collapsing "self/.." as text would
  // instead make lib/app point to itself.
  install_archive(make_tar_gz({{Kind::Folder, "./", "", 0755},
                               kApp109,
                               {Kind::Folder, "./lib", "", 0755},
                               {Kind::File, "./lib/libzibo.so", "library", 0644},
                               {Kind::Symlink, "./lib/current", "libzibo.so", 0777},
                               {Kind::Symlink, "./lib/self", ".", 0777},
                               {Kind::Symlink, "./lib/app", "self/../app", 0777},
                               {Kind::Hardlink, "./app-hardlink", "./app", 0755}}),
                  installed.folder, "app");
  EXPECT_EQ(read(installed.folder / "app"), "app 1.0.9");
  EXPECT_EQ(read(installed.folder / "lib" / "current"), "library");
  EXPECT_EQ(read(installed.folder / "app-hardlink"), "app 1.0.9");
  EXPECT_EQ(read(installed.folder / "lib" / "app"), "app 1.0.9") << "links through links that stay inside";
  EXPECT_EQ(fs::status(installed.folder / "app").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  // share and share/data from the old version are absent, which shows that the folder is replaced
  // and not merged.
  EXPECT_EQ(installed.listing(), (std::vector<std::string>{"Zibo", "Zibo/app", "Zibo/app-hardlink", "Zibo/lib",
                                                           "Zibo/lib/app", "Zibo/lib/current", "Zibo/lib/libzibo.so",
                                                           "Zibo/lib/self"}))
      << "the old folder and the staging folder are gone";
}

// Each case starts from a fresh installation, so one archive can't influence the next. The checks
// cover the exception, the old executable's content and the full list of names under the root.
TEST(ArchiveInstall, RefusesHostileOrBrokenArchivesAndLeavesTheAppAsItWas) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> archive;
  };
  // The link chains look harmless as text but not once resolved: L is the install folder, so
  // "L/.." is its parent, although collapsing the text gives ".". The reversed order matters
  // because esc is read before L exists. In the subfolder, lib/L is already the install folder and
  // lib/esc goes one level above it. In the write case lib is the install folder, so lib/app would
  // land on app itself.
  const std::vector<Case> cases = {
      {"a parent path", make_tar_gz({kApp109, {Kind::File, "../escaped", "x", 0644}})},
      {"a parent path inside", make_tar_gz({kApp109, {Kind::File, "lib/../../escaped", "x", 0644}})},
      {"an absolute path", make_tar_gz({kApp109, {Kind::File, "/tmp/zibo-escaped", "x", 0644}})},
      {"a link to an absolute path", make_tar_gz({kApp109, {Kind::Symlink, "etc", "/etc", 0777}})},
      {"a link upwards", make_tar_gz({kApp109, {Kind::Symlink, "lib/up", "../../..", 0777}})},
      {"a hard link outside", make_tar_gz({kApp109, {Kind::Hardlink, "passwd", "../../etc/passwd", 0644}})},
      {"a chain of links that leaves", make_tar_gz({kApp109, {Kind::Symlink, "L", ".", 0777}, {Kind::Symlink, "esc", "L/..", 0777}})},
      {"the same chain, the other way round", make_tar_gz({kApp109, {Kind::Symlink, "esc", "L/..", 0777}, {Kind::Symlink, "L", ".", 0777}})},
      {"a chain in a subfolder", make_tar_gz({kApp109, {Kind::Folder, "lib", "", 0755}, {Kind::Symlink, "lib/L", "..", 0777},
                                              {Kind::Symlink, "lib/esc", "L/..", 0777}})},
      {"a loop of links", make_tar_gz({kApp109, {Kind::Symlink, "a", "b", 0777}, {Kind::Symlink, "b", "a", 0777}})},
      {"a write through a link", make_tar_gz({kApp109, {Kind::Symlink, "lib", ".", 0777}, {Kind::File, "lib/app", "x", 0755}})},
      {"a fifo", make_tar_gz({kApp109, {Kind::Fifo, "pipe", "", 0644}})},
      {"no executable", make_tar_gz({{Kind::File, "README", "x", 0644}})},
      {"a non-executable app", make_tar_gz({{Kind::File, "app", "x", 0644}})},
      {"an app in a subfolder", make_tar_gz({{Kind::File, "Zibo/app", "x", 0755}})},
      {"not an archive", std::vector<std::uint8_t>{'n', 'o', 'p', 'e'}},
  };
  for (const auto& [what, archive] : cases) {
    Installed installed;
    const auto before = installed.listing();
    EXPECT_THROW(install_archive(archive, installed.folder, "app"), UpdateError) << what;
    EXPECT_EQ(read(installed.folder / "app"), "app 1.0.8") << what;
    EXPECT_EQ(installed.listing(), before) << what << ": nothing left beside the app";
    // This path lies outside the temporary root, so the listing can't notice it and it needs its
    // own check.
    EXPECT_FALSE(fs::exists("/tmp/zibo-escaped")) << what;
  }
}

TEST(ArchiveInstall, RefusesToReplaceABuildTree) {
  Installed installed;
  // The archive is valid, so the CMakeFiles folder is the only reason for the refusal.
  fs::create_directories(installed.folder / "CMakeFiles");
  EXPECT_THROW(install_archive(make_tar_gz({kApp109}), installed.folder, "app"), UpdateError);
  EXPECT_EQ(read(installed.folder / "app"), "app 1.0.8");
}

TEST(ArchiveInstall, TruncatedArchiveFailsTheUnpack) {
  Installed installed;
  std::string noise;
  // Generates bytes that gzip can barely shrink. The unsigned product wraps at 32 bits, and the
  // top byte is taken because the low bits of such a generator repeat quickly. The first step
  // gives x = 1103527590, whose top byte is 65, the letter A.
  for (std::uint32_t x = 1; noise.size() < 100'000;) noise += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  auto archive = make_tar_gz({kApp109, {Kind::File, "big", noise, 0644}});
  // The small app entry sits at the front and the noise fills nearly all the rest, so the cut
  // falls inside big. The new app is therefore complete in the data, yet it must not be installed.
  archive.resize(archive.size() / 2);
  EXPECT_THROW(install_archive(archive, installed.folder, "app"), UpdateError);
  EXPECT_EQ(read(installed.folder / "app"), "app 1.0.8");
}
