// The calls on files that the language's own library does not make, for the system the game runs on.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/file_system.h"

opened_file open_for_reading(const std::string &path) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {-1, errno == ENOENT, errno, FILE_UNKNOWN, 0};
  struct stat st;
  if (fstat(fd, &st) != 0) return {fd, false, errno, FILE_UNKNOWN, 0};
  file_kind kind = S_ISREG(st.st_mode) ? FILE_REGULAR : S_ISDIR(st.st_mode) ? FILE_FOLDER : FILE_OTHER;
  return {fd, false, 0, kind, st.st_size > 0 ? (size_t)st.st_size : 0};
}

long read_some(int handle, char *into, size_t size, int &error) {
  for (;;) {
    ssize_t n = read(handle, into, size);
    if (n >= 0) return (long)n;
    if (errno != EINTR) {
      error = errno;
      return -1;
    }
  }
}

void close_file(int handle) {
  if (handle >= 0) close(handle);
}

path_look look_at_path(const std::string &path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return {errno == ENOENT ? PATH_MISSING : PATH_UNKNOWN, errno};
  path_kind kind = S_ISREG(st.st_mode)                          ? PATH_REGULAR
                   : S_ISLNK(st.st_mode)                        ? PATH_LINK
                   : S_ISDIR(st.st_mode)                        ? PATH_FOLDER
                   : S_ISFIFO(st.st_mode)                       ? PATH_PIPE
                   : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? PATH_DEVICE
                   : S_ISSOCK(st.st_mode)                       ? PATH_SOCKET
                                                                : PATH_UNKNOWN;
  return {kind, 0};
}

bool same_file(const std::string &a, const std::string &b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool path_exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

bool is_folder(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool folder_writable(const std::string &folder) { return access(folder.c_str(), W_OK | X_OK) == 0; }

static constexpr unsigned PERMISSION_BITS = 07777;

bool permissions_of(const std::string &path, unsigned &mode) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  mode = st.st_mode & PERMISSION_BITS;
  return true;
}

bool set_permissions(const std::string &path, unsigned mode) {
  return chmod(path.c_str(), (mode_t)(mode & PERMISSION_BITS)) == 0;
}

std::string working_folder() {
  char *here = getcwd(nullptr, 0);
  std::string folder = here != nullptr ? here : "";
  std::free(here);
  return folder;
}

bool change_folder(const std::string &folder) { return chdir(folder.c_str()) == 0; }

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
