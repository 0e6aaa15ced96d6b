// Fuzz target, fast: the level text parser of keyhop-level on arbitrary text. A text that parses is
// written back out and parsed again, which must give the same level; its warnings are taken too.
#include <cstdlib>
#include <cstring>
#include <string>

#include "level_text.h"
#include "text_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
  static level_image level, again;
  std::string error;
  if (!parse_level(std::string(reinterpret_cast<const char *>(bytes), size), level, error)) {
    if (!short_and_printable(error)) std::abort();
    return 0;
  }
  level_warnings(level);
  if (!parse_level(format_level(level), again, error) || std::memcmp(&level, &again, sizeof(level)) != 0)
    std::abort();
  return 0;
}
