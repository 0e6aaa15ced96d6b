// keyhop-level: builds a level file from its text form, and dumps a level file back to text.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "level_text.h"

namespace {

constexpr int EXIT_USAGE = 2;

void usage() {
  std::cerr << "usage: keyhop-level build LEVEL.txt LEVEL.maz\n"
               "       keyhop-level dump LEVEL.maz [LEVEL.txt]\n";
}

bool read_file(const std::string &path, std::string &contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  contents = all.str();
  return true;
}

// Writes beside the target first, so a failed write never leaves half a file under the real name.
bool write_file(const std::string &path, const std::string &contents) {
  std::string partial = path + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out) {
      std::remove(partial.c_str());
      return false;
    }
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    std::remove(partial.c_str());
    return false;
  }
  return true;
}

int build(const std::string &in_path, const std::string &out_path) {
  std::string text;
  if (!read_file(in_path, text)) {
    std::cerr << in_path << ": cannot be read\n";
    return EXIT_FAILURE;
  }
  static level_image level;
  std::string error;
  if (!parse_level(text, level, error)) {
    std::cerr << in_path << ":" << error << "\n";
    return EXIT_FAILURE;
  }
  if (!write_file(out_path, encode_level(level))) {
    std::cerr << out_path << ": cannot be written\n";
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

int dump(const std::string &in_path, const char *out_path) {
  std::string bytes;
  if (!read_file(in_path, bytes)) {
    std::cerr << in_path << ": cannot be read\n";
    return EXIT_FAILURE;
  }
  static level_image level;
  std::string error;
  if (!decode_level(bytes, level, error)) {
    std::cerr << in_path << ": " << error << "\n";
    return EXIT_FAILURE;
  }
  std::string text = format_level(level);
  if (out_path == nullptr) {
    std::cout << text;
    return std::cout ? EXIT_SUCCESS : EXIT_FAILURE;
  }
  if (!write_file(out_path, text)) {
    std::cerr << out_path << ": cannot be written\n";
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 4 && std::strcmp(argv[1], "build") == 0) return build(argv[2], argv[3]);
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "dump") == 0)
    return dump(argv[2], argc == 4 ? argv[3] : nullptr);
  usage();
  return EXIT_USAGE;
}
