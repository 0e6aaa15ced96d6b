// The one bounded reader: what it refuses, at once, and what it reads; the streams made from bytes.
#include "files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support.h"

namespace {

constexpr size_t LIMIT = 16;

// Regular files only, a FIFO refused without waiting, and never more than the limit read (M14, M34); the
// same into a buffer kept from one read to the next, which is never written past its limit's byte.
TEST(Files, TheReaderTakesRegularFilesOnlyAndNoMoreThanItsLimit) {
  std::string dir = temp_dir();
  std::ofstream(dir + "/fits") << std::string(LIMIT, 'a');
  std::ofstream(dir + "/over") << std::string(LIMIT, 'b') + "c";
  std::filesystem::resize_file(dir + "/over", 1ull << 30);  // sparse: only LIMIT + 1 bytes are read
  std::ofstream(dir + "/empty");
  std::filesystem::create_symlink(dir + "/fits", dir + "/link");
  std::filesystem::create_directory(dir + "/folder");
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);  // no writer: opening it for reading would wait
  std::ofstream(dir + "/closed") << "x";
  std::filesystem::permissions(dir + "/closed", std::filesystem::perms::none);
  const bool root = geteuid() == 0;
  const struct {
    std::string path;
    read_status status;
    std::string bytes;
  } cases[] = {
      {dir + "/fits", READ_OK, std::string(LIMIT, 'a')},
      {dir + "/link", READ_OK, std::string(LIMIT, 'a')},
      {dir + "/empty", READ_OK, ""},
      {dir + "/over", READ_TOO_LARGE, std::string(LIMIT, 'b')},
      {dir + "/missing", READ_MISSING, ""},
      {dir + "/fits/below", READ_FAILED, ""},
      {dir + "/folder", READ_FOLDER, ""},
      {dir + "/pipe", READ_NOT_REGULAR, ""},
      {"/dev/zero", READ_NOT_REGULAR, ""},
      {"/dev/null", READ_NOT_REGULAR, ""},
      {dir + "/closed", root ? READ_OK : READ_FAILED, root ? "x" : ""},
  };
  char kept[LIMIT + 2];
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    file_read got = read_regular_file(c.path, LIMIT);
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.bytes, c.bytes);
    EXPECT_EQ(got.error != 0, c.status == READ_MISSING || c.status == READ_FAILED);
    kept[LIMIT + 1] = '#';
    size_t length = 99;
    int error = 0;
    EXPECT_EQ(read_regular_file_into(c.path, kept, LIMIT, length, error), c.status);
    EXPECT_EQ(std::string(kept, length), c.bytes);
    EXPECT_EQ(error != 0, c.status == READ_MISSING || c.status == READ_FAILED);
    EXPECT_EQ(kept[LIMIT + 1], '#');
  }
  EXPECT_EQ(read_failure(READ_TOO_LARGE, LIMIT), "is longer than 16 bytes");
  EXPECT_EQ(read_failure(READ_NOT_REGULAR, LIMIT), "is not a regular file");
  EXPECT_EQ(read_failure(READ_FOLDER, LIMIT), "cannot be read");
}

TEST(Files, BytesAsAStreamEndWhereTheyEnd) {
  for (std::string bytes : {std::string(), std::string("one\ntwo", 7), std::string("a\0b", 3)}) {
    FILE *f = open_bytes(bytes);
    ASSERT_NE(f, nullptr);
    std::string back;
    for (int c; (c = std::fgetc(f)) != EOF;) back += (char)c;
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(std::ferror(f), 0);
    std::rewind(f);
    EXPECT_EQ(std::fgetc(f), bytes.empty() ? EOF : (unsigned char)bytes[0]);
    std::fclose(f);
  }
}

// The bytes the library loads by name are the bytes that were checked: the sealed file cannot be
// written or cut, even through its name.
TEST(Files, SealedBytesCannotBeChanged) {
  sealed_bytes sealed("checked");
  ASSERT_FALSE(sealed.path().empty());
  EXPECT_EQ(read_regular_file(sealed.path(), LIMIT).bytes, "checked");
  int fd = open(sealed.path().c_str(), O_WRONLY);
  if (fd >= 0) {
    EXPECT_LT(write(fd, "changed", 7), 0);
    EXPECT_NE(ftruncate(fd, 0), 0);
    close(fd);
  }
  EXPECT_EQ(read_regular_file(sealed.path(), LIMIT).bytes, "checked");
}

TEST(Files, BigEndianNumbersStopAtTheEnd) {
  std::string bytes("\x12\x34\x56\x78\x9a", 5);
  big_endian_reader r{bytes, 0, bytes.size()};
  uint32_t value = 0;
  ASSERT_TRUE(r.number(4, value));
  EXPECT_EQ(value, 0x12345678u);
  EXPECT_FALSE(r.number(2, value));
  EXPECT_EQ(r.at, 4u) << "a number cut short reads nothing";
  EXPECT_FALSE(r.skip(2));
  ASSERT_TRUE(r.number(1, value));
  EXPECT_EQ(value, 0x9au);
}

// The settings, the progress and the best times count their lines from these, so a line number in a
// message is off when a blank line or the last line is lost.
TEST(Files, TextLinesKeepBlankLinesAndALastLineWithoutItsEnd) {
  using lines = std::vector<std::string>;
  const struct {
    const char *text;
    lines want;
  } cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\nb\n\n", {"a\r", "b", ""}},
  };
  for (const auto &c : cases) EXPECT_EQ(text_lines(c.text), c.want) << excerpt(c.text);
}

}  // namespace
