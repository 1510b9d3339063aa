#include "store/UploadSweep.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>

using namespace zibo::store;
namespace fs = std::filesystem;

namespace {

class UploadSweepTest : public ::testing::Test {
 protected:
  UploadSweepTest() {
    // Rows that name files, without the chats and messages around them.
    db.sql().exec("PRAGMA foreign_keys = OFF");
    db.sql().exec(
        "INSERT INTO users (uuid, name, email, password_hash, profile_photo_path, created_at, updated_at) "
        "VALUES ('u1', 'Ana', 'ana@zibo.test', 'h', 'profile-photos/ana.png', '', '');"
        "INSERT INTO enterprises (uuid, name, photo, user_id, created_at, updated_at) "
        "VALUES ('e1', 'Empresa', 'enterprise-photos/logo.png', 1, '', '');"
        "INSERT INTO chats (uuid, enterprise_id, kind, photo, created_at, updated_at) "
        "VALUES ('c1', 1, 'channel', 'channel-photos/canal.jpg', '', '');"
        "INSERT INTO chat_message_files (uuid, message_id, chat_id, role, position, path, name, mime_type, size, created_at) "
        "VALUES ('f1', 1, 1, 'media', 0, 'chat-files/sent.pdf', 'a.pdf', 'application/pdf', 1, '');"
        "INSERT INTO chat_scheduled_message_files (uuid, scheduled_message_id, role, position, path, name, mime_type, size, created_at) "
        "VALUES ('s1', 1, 'audio', 0, 'chat-files/later.webm', 'audio.webm', 'audio/webm', 1, '')");
  }
  ~UploadSweepTest() override { fs::remove_all(root); }

  // A file last written `age` before the start (a negative age: after it).
  void file(const std::string& relative, std::chrono::seconds age = std::chrono::hours(1)) {
    fs::create_directories((root / relative).parent_path());
    std::ofstream(root / relative) << "x";
    fs::last_write_time(root / relative, startedAt - age);
  }
  std::set<std::string> left() const {
    std::set<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.is_regular_file()) out.insert(fs::relative(entry.path(), root).string());
    return out;
  }

  fs::path root = fs::temp_directory_path() / ("zibo-sweep-" + std::to_string(::getpid()));
  Database db{":memory:"};
  Uploads uploads{root};
  fs::file_time_type startedAt = fs::file_time_type::clock::now();
};

}  // namespace

TEST_F(UploadSweepTest, RemovesOnlyEarlierFilesOfTheSweptFoldersThatNoRecordNames) {
  for (const char* named : {"chat-files/sent.pdf", "chat-files/later.webm", "profile-photos/ana.png",
                            "enterprise-photos/logo.png", "channel-photos/canal.jpg"})
    file(named);
  for (const char* orphan : {"chat-files/never-sent.bin", "chat-files/.sent.pdf.abc123.tmp", "profile-photos/replaced.png",
                             "channel-photos/old.jpg", "enterprise-photos/old.png"})
    file(orphan);
  file("chat-files/arriving.bin", std::chrono::seconds(-1));  // this run's, its row still to come
  file("releases/zibo-1.2.0.tar.gz");                          // written by the publish-release command
  fs::create_directories(root / "chat-files" / "folder");

  EXPECT_EQ(removeUnnamedUploads(db, uploads, startedAt), 5u);
  EXPECT_EQ(left(), (std::set<std::string>{"chat-files/sent.pdf", "chat-files/later.webm", "profile-photos/ana.png",
                                           "enterprise-photos/logo.png", "channel-photos/canal.jpg",
                                           "chat-files/arriving.bin", "releases/zibo-1.2.0.tar.gz"}));
  EXPECT_TRUE(fs::is_directory(root / "chat-files" / "folder"));
  EXPECT_EQ(removeUnnamedUploads(db, uploads, startedAt), 0u);
}

TEST_F(UploadSweepTest, FindsNothingToDoInAFreshUploadsFolder) {
  EXPECT_EQ(removeUnnamedUploads(db, uploads, startedAt), 0u);
}
