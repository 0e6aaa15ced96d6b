// What the platform's Windows files share: system errors as errno values, and files under new names.
#include <cerrno>
#include <cstdint>

#include "platform/win32.h"

int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_DIRECTORY:
    case ERROR_INVALID_NAME: return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
    default: return EIO;
  }
}

static constexpr int NAME_LETTERS = 6;
static constexpr int NAME_TRIES = 100;
static constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
static constexpr uint64_t LETTER_COUNT = sizeof(LETTERS) - 1;

// Letters drawn from the clock, the process and a count, stirred: names of two runs at once differ.
static std::string new_letters() {
  static uint64_t count;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  uint64_t x =
      (uint64_t)now.QuadPart ^ ((uint64_t)GetCurrentProcessId() << 32) ^ (++count * 0x9E3779B97F4A7C15u);
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDu;
  x ^= x >> 33;
  std::string letters;
  for (int i = 0; i < NAME_LETTERS; i++, x /= LETTER_COUNT) letters += LETTERS[x % LETTER_COUNT];
  return letters;
}

HANDLE create_new_file(const std::string &stem, DWORD access, DWORD share, DWORD flags, std::string &name) {
  for (int i = 0; i < NAME_TRIES; i++) {
    name = stem + "." + new_letters();
    HANDLE h = CreateFileA(name.c_str(), access, share, nullptr, CREATE_NEW, flags, nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      errno = errno_of(error);
      return INVALID_HANDLE_VALUE;
    }
  }
  errno = EEXIST;
  return INVALID_HANDLE_VALUE;
}
