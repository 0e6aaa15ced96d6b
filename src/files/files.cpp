// The bounded reader and the shared text helpers.
#include "files/files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

static constexpr size_t READ_CHUNK = 1 << 16;

file_read read_regular_file(const std::string &path, size_t max_bytes) {
  // Mended (M14, M35): a pipe named as a level or a campaign blocked the game in its opening for ever, and a
  // device was read without end. Opened without blocking and judged by what was opened, not by the name: a
  // FIFO is refused at once instead of waiting for a writer, and the file cannot be swapped between the look
  // and the read.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {errno == ENOENT ? READ_MISSING : READ_FAILED, "", errno};
  struct stat st;
  file_read got{READ_OK, "", 0};
  if (fstat(fd, &st) != 0) {
    got = {READ_FAILED, "", errno};
  } else if (S_ISDIR(st.st_mode)) {
    got.status = READ_FOLDER;
  } else if (!S_ISREG(st.st_mode)) {
    got.status = READ_NOT_REGULAR;
  } else {
    // One byte past the limit tells a file that is too large, however large it is.
    size_t want = max_bytes + 1;
    got.bytes.resize(std::min(want, st.st_size > 0 ? (size_t)st.st_size : READ_CHUNK));
    size_t have = 0;
    for (;;) {
      if (have == got.bytes.size()) {
        if (have == want) break;
        got.bytes.resize(std::min(want, have + READ_CHUNK));
      }
      ssize_t n = read(fd, got.bytes.data() + have, got.bytes.size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        got = {READ_FAILED, "", errno};
        break;
      }
      if (n == 0) break;
      have += (size_t)n;
    }
    if (got.status == READ_OK) {
      got.bytes.resize(std::min(have, max_bytes));
      if (have > max_bytes) got.status = READ_TOO_LARGE;
    }
  }
  close(fd);
  return got;
}

std::string read_failure(read_status status, size_t max_bytes) {
  if (status == READ_TOO_LARGE) return "is longer than " + std::to_string(max_bytes) + " bytes";
  if (status == READ_NOT_REGULAR) return "is not a regular file";
  return "cannot be read";
}

// The stream's own copy of the bytes and where it has read to.
struct bytes_cookie {
  std::string bytes;
  size_t at;
};

static ssize_t read_cookie(void *cookie, char *buffer, size_t size) {
  bytes_cookie &c = *static_cast<bytes_cookie *>(cookie);
  size_t n = std::min(size, c.bytes.size() - c.at);
  std::memcpy(buffer, c.bytes.data() + c.at, n);
  c.at += n;
  return (ssize_t)n;
}

static int seek_cookie(void *cookie, off64_t *offset, int whence) {
  bytes_cookie &c = *static_cast<bytes_cookie *>(cookie);
  off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (off64_t)c.at : (off64_t)c.bytes.size();
  off64_t to = base + *offset;
  if (to < 0 || to > (off64_t)c.bytes.size()) return -1;
  c.at = (size_t)to;
  *offset = to;
  return 0;
}

static int close_cookie(void *cookie) {
  delete static_cast<bytes_cookie *>(cookie);
  return 0;
}

FILE *open_bytes(const std::string &bytes) {
  bytes_cookie *cookie = new bytes_cookie{bytes, 0};
  FILE *f = fopencookie(cookie, "r", {read_cookie, nullptr, seek_cookie, close_cookie});
  if (f == nullptr) delete cookie;
  return f;
}

FILE *open_regular_file(const std::string &path, size_t max_bytes) {
  file_read got = read_regular_file(path, max_bytes);
  return got.status == READ_OK ? open_bytes(got.bytes) : nullptr;
}

sealed_bytes::sealed_bytes(const std::string &bytes) {
  fd_ = memfd_create("keyhop-bytes", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd_ < 0) return;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += (size_t)n;
  }
  if (fcntl(fd_, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) return;
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

sealed_bytes::~sealed_bytes() {
  if (fd_ >= 0) close(fd_);
}

// Mended (M43): messages quoted the offending text whole, a 10 MB word or raw NUL bytes.
std::string excerpt(const std::string &text) {
  static const char HEX[] = "0123456789abcdef";
  std::string out;
  size_t shown = 0;
  for (; shown < text.size() && shown < EXCERPT_CHARS; shown++) {
    unsigned char c = static_cast<unsigned char>(text[shown]);
    if (c >= ' ' && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += HEX[c >> 4];
      out += HEX[c & 0xf];
    }
  }
  if (shown < text.size()) out += "...";
  return out;
}

std::vector<word_rec> split_words(const std::string &line, const char *blanks) {
  std::vector<word_rec> words;
  size_t i = 0;
  while ((i = line.find_first_not_of(blanks, i)) != std::string::npos) {
    size_t end = std::min(line.find_first_of(blanks, i), line.size());
    words.push_back({line.substr(i, end - i), static_cast<int>(i) + 1});
    i = end;
  }
  return words;
}

std::vector<std::string> text_lines(const std::string &text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

bool big_endian_reader::number(size_t width, uint32_t &value) {
  if (left() < width) return false;
  value = 0;
  for (size_t i = 0; i < width; i++) value = value << 8 | (uint8_t)bytes[at + i];
  at += width;
  return true;
}

bool big_endian_reader::skip(size_t size) {
  if (left() < size) return false;
  at += size;
  return true;
}
