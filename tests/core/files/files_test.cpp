/*
 * Runs the file helpers against a temporary folder that each test gets afresh, and reads results
 * back through the same helpers. The cases fix what counts as a match, a byte order mark or an
 * error, then cover damaged pictures and the text hash.
 */
#include <istream>

#include <gmock/gmock.h>

#include "core/files/digests.h"
#include "core/files/file_directory.h"
#include "core/files/file_system.h"
#include "core/files/texture_loader.h"
#include "fixtures/base/fixtures.h"

namespace tobrin {
namespace {

using namespace std::string_view_literals;
using testing::ElementsAre;

class Files : public testing::Test {
 protected:
  TemporaryFolder folder;
  FileSystem files;
};

TEST_F(Files, ListsByPattern) {
  for (const char* name : {"b.log", "[a].log", "c.txt", "old.log/d.log"}) files.WriteAllText(folder / name, "");
  // Listings come sorted, and old.log is skipped because it is a folder. Square brackets are plain
  // characters in a pattern, and a question mark stands for one character.
  EXPECT_THAT(files.EnumerateFiles(folder.path, "*.log", PathMode::NameOnly), ElementsAre("[a].log", "b.log"));
  EXPECT_THAT(files.EnumerateFiles(folder.path, "[a]*", PathMode::NameOnly), ElementsAre("[a].log"));
  EXPECT_THAT(files.EnumerateFiles(folder.path, "?.log", PathMode::FullPath, SearchOption::AllDirectories),
              ElementsAre(folder / "b.log", folder / "old.log/d.log"));
  EXPECT_THAT(files.EnumerateDirectories(folder.path, "*", PathMode::NameOnly), ElementsAre("old.log"));
  EXPECT_LT((DateTime::UtcNow() - files.FileCreationTimeUtc(folder / "b.log")).TotalMinutes(), 10);
}

TEST_F(Files, TextIsReadByItsByteOrderMark) {
  // The UTF-32 mark FF FE 00 00 begins with the UTF-16 one, so the longer has to be tried first.
  // The sv suffix keeps the embedded zero bytes.
  for (const auto bytes : {"a😀"sv, "\uFEFFa😀"sv, "\xFF\xFE\x61\0\x3D\xD8\0\xDE"sv, "\xFE\xFF\0\x61\xD8\x3D\xDE\0"sv,
                           "\xFF\xFE\0\0\x61\0\0\0\0\xF6\x01\0"sv}) {
    files.WriteAllBytes(folder / "text", bytes);
    EXPECT_EQ(files.ReadAllText(folder / "text"), "a😀");
  }
}

TEST_F(Files, StreamsHonourTheirMode) {
  const auto file = folder / "file";
  EXPECT_THROW(files.OpenRead(file), IoError);
  *files.CreateFileStream(file, FileMode::CreateNew, FileAccess::Write) << "abc";
  EXPECT_THROW(files.CreateFileStream(file, FileMode::CreateNew, FileAccess::Write), IoError);
  *files.CreateFileStream(file, FileMode::Append, FileAccess::Write) << "d";
  *files.CreateFileStream(file, FileMode::Open, FileAccess::Write) << "X";
  // Each stream above closes at the end of its statement. Append turned abc into abcd, and Open
  // then wrote X over the first byte without cutting off the rest.
  EXPECT_EQ(files.ReadAllBytes(file), "Xbcd");
}

TEST_F(Files, NothingIsRenamedOverOrDeletedByAccident) {
  FileDirectory directory(folder / "cache");
  directory.Delete();
  // Writing brings the deleted folder back.
  directory.GetFile("a")->WriteAllBytes("1");
  directory.GetFile("b")->WriteAllBytes("2");
  EXPECT_THROW(directory.GetFile("a")->Rename("b"), IoError);
  EXPECT_EQ(directory.GetFile("b")->Rename("c")->ReadAllBytes(), "2");
  EXPECT_THROW(files.DeleteDirectory(directory.Path(), false), IoError);
  EXPECT_THROW(files.DeleteFile(directory.Path()), IoError);
  // The refused rename left both files alone, so a and c remain.
  EXPECT_EQ(directory.IterateFiles("*").size(), 2u);

  directory.Delete();
  EXPECT_THROW(directory.IterateFiles("*"), IoError);
  EXPECT_THROW(FileDirectory(""), ArgumentError);
}

TEST_F(Files, ADamagedPictureIsNoTexture) {
  const std::string png = Image({3, 2}).EncodePng();
  files.WriteAllBytes(folder / "whole", png);
  files.WriteAllBytes(folder / "half", png.substr(0, png.size() / 2));
  EXPECT_EQ(TextureLoader().LoadTexture(folder / "whole")->Width(), 3);
  EXPECT_THROW(TextureLoader().LoadTexture(folder / "half"), IoError);
}

TEST(Md5Utilities, EachCharacterOutsideAsciiIsOneQuestionMark) {
  EXPECT_EQ(Md5Utilities::CreateMd5("abc"), "900150983CD24FB0D6963F7D28E17F72");
  // In UTF-8 é takes two bytes and 😀 four, yet each is hashed as a single question mark.
  EXPECT_EQ(Md5Utilities::CreateMd5("aé😀"), Md5Utilities::CreateMd5("a??"));
}

}  // namespace
}  // namespace tobrin
