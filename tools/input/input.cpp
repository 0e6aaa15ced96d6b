// Bounded reads of the tools' input files and short quotes of their text.
#include "input.h"

#include <algorithm>
#include <cstdio>
#include <memory>

read_status read_at_most(const std::string &path, size_t limit, std::string &contents) {
  contents.clear();
  std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return READ_MISSING;
  char chunk[1 << 16];
  // Mended: the tools read their inputs whole, however large; never more than one byte past the limit
  // is read now, so an endless device is refused at once.
  for (;;) {
    size_t want = std::min(sizeof(chunk), limit + 1 - contents.size());
    size_t got = std::fread(chunk, 1, want, file.get());
    contents.append(chunk, got);
    if (contents.size() > limit) {
      contents.clear();
      return READ_TOO_LONG;
    }
    if (got < want) break;
  }
  return std::ferror(file.get()) ? READ_MISSING : READ_OK;
}

std::string read_failure(read_status status, size_t limit) {
  if (status == READ_TOO_LONG) return "is longer than " + std::to_string(limit) + " bytes";
  return "cannot be read";
}

// Mended: messages quoted the offending text whole, a 10 MB word or raw NUL bytes.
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
