// The bounded reader and the shared text helpers.
#include "files/files.h"

#include <algorithm>
#include <cstring>

static constexpr size_t READ_CHUNK = 1 << 16;

// The file at path opened for a bounded read, or why not: the status of a file that is not to be read,
// READ_OK with f open when it is a regular file. f is closed unless it is READ_OK.
static read_status open_regular(const std::string &path, opened_file &f, int &error) {
  // Mended (M14, M35): a pipe named as a level or a campaign blocked the game in its opening for ever, and a
  // device was read without end. Opened without blocking and judged by what was opened, not by the name: a
  // FIFO is refused at once instead of waiting for a writer, and the file cannot be swapped between the look
  // and the read.
  f = open_for_reading(path);
  error = 0;
  if (f.handle < 0) {
    error = f.error;
    return f.missing ? READ_MISSING : READ_FAILED;
  }
  read_status status = READ_OK;
  if (f.kind == FILE_UNKNOWN) {
    status = READ_FAILED;
    error = f.error;
  } else if (f.kind == FILE_FOLDER) {
    status = READ_FOLDER;
  } else if (f.kind != FILE_REGULAR) {
    status = READ_NOT_REGULAR;
  }
  if (status != READ_OK) close_file(f.handle);
  return status;
}

file_read read_regular_file(const std::string &path, size_t max_bytes) {
  opened_file f;
  file_read got{READ_OK, "", 0};
  got.status = open_regular(path, f, got.error);
  if (got.status != READ_OK) return got;
  // One byte past the limit tells a file that is too large, however large it is.
  size_t want = max_bytes + 1;
  got.bytes.resize(std::min(want, f.size > 0 ? f.size : READ_CHUNK));
  size_t have = 0;
  for (;;) {
    if (have == got.bytes.size()) {
      if (have == want) break;
      got.bytes.resize(std::min(want, have + READ_CHUNK));
    }
    int error = 0;
    long n = read_some(f.handle, got.bytes.data() + have, got.bytes.size() - have, error);
    if (n < 0) {
      got = {READ_FAILED, "", error};
      break;
    }
    if (n == 0) break;
    have += (size_t)n;
  }
  if (got.status == READ_OK) {
    got.bytes.resize(std::min(have, max_bytes));
    if (have > max_bytes) got.status = READ_TOO_LARGE;
  }
  close_file(f.handle);
  return got;
}

read_status read_regular_file_into(const std::string &path, char *buffer, size_t max_bytes, size_t &length,
                                   int &error) {
  opened_file f;
  length = 0;
  read_status status = open_regular(path, f, error);
  if (status != READ_OK) return status;
  size_t have = 0;
  while (have <= max_bytes) {
    long n = read_some(f.handle, buffer + have, max_bytes + 1 - have, error);
    if (n < 0) {
      status = READ_FAILED;
      break;
    }
    if (n == 0) break;
    have += (size_t)n;
  }
  close_file(f.handle);
  if (status != READ_OK) return status;
  length = std::min(have, max_bytes);
  return have > max_bytes ? READ_TOO_LARGE : READ_OK;
}

std::string read_failure(read_status status, size_t max_bytes) {
  if (status == READ_TOO_LARGE) return "is longer than " + std::to_string(max_bytes) + " bytes";
  if (status == READ_NOT_REGULAR) return "is not a regular file";
  return "cannot be read";
}

FILE *open_regular_file(const std::string &path, size_t max_bytes) {
  file_read got = read_regular_file(path, max_bytes);
  return got.status == READ_OK ? open_bytes(got.bytes) : nullptr;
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
