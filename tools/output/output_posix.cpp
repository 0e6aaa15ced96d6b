// The tools' output files on Linux: regular files only, links followed, nothing waited on.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "output.h"

namespace {

constexpr int MOST_LINKS = 40;  // the kernel's own limit on links followed in one name
constexpr mode_t NEW_FILE_MODE = 0666;

// Why a file of this kind takes no output; "" for a regular file.
std::string kind_problem(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  if (S_ISDIR(mode)) return "is a folder, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  return "is not a regular file";
}

// The name a write to path lands on: path, or the end of the chain of symbolic links starting there,
// which need not exist yet. Writing to the link's target keeps the link.
bool follow_links(const std::string &path, std::string &target, std::string &error) {
  target = path;
  for (int hop = 0; hop < MOST_LINKS; hop++) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    ssize_t n = readlink(target.c_str(), buffer.data(), buffer.size());
    if (n < 0 || static_cast<size_t>(n) >= buffer.size()) {
      error = cannot_write(n < 0 ? errno : ENAMETOOLONG);
      return false;
    }
    std::string link(buffer.data(), static_cast<size_t>(n));
    size_t slash = target.rfind('/');
    target = link[0] == '/' || slash == std::string::npos ? link : target.substr(0, slash + 1) + link;
  }
  error = cannot_write(ELOOP);
  return false;
}

// Opens name for writing without waiting on a FIFO, and keeps it only when it is a regular file.
int open_regular(const std::string &name, int flags, std::string &error) {
  struct stat st;
  if (stat(name.c_str(), &st) == 0 && !(error = kind_problem(st.st_mode)).empty()) return -1;
  // A FIFO that appeared since is refused by the kernel (no reader) or by the check after opening.
  int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags, NEW_FILE_MODE);
  if (fd < 0) {
    error = errno == ENXIO    ? kind_problem(S_IFIFO)
            : errno == EISDIR ? kind_problem(S_IFDIR)
                              : cannot_write(errno);
    return -1;
  }
  if (fstat(fd, &st) != 0 || !(error = kind_problem(st.st_mode)).empty() || ftruncate(fd, 0) != 0) {
    if (error.empty()) error = cannot_write(errno);
    close(fd);
    return -1;
  }
  return fd;
}

bool write_all(int fd, const std::string &contents) {
  size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string output_path_problem(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? kind_problem(st.st_mode) : "";
}

FILE *open_output(const std::string &path, std::string &error) {
  std::string target;
  if (!follow_links(path, target, error)) return nullptr;
  int fd = open_regular(target, 0, error);
  if (fd < 0) return nullptr;
  FILE *file = fdopen(fd, "wb");
  if (file == nullptr) {
    error = cannot_write(errno);
    close(fd);
  }
  return file;
}

// Mended (M47): a FIFO or a link to a device at the output path was replaced with a regular file.
bool write_output_file(const std::string &path, const std::string &contents, std::string &error) {
  std::string target;
  if (!follow_links(path, target, error)) return false;
  struct stat st;
  if (stat(target.c_str(), &st) == 0 && !(error = kind_problem(st.st_mode)).empty()) return false;
  // The partial file is never a link: a link planted under its name would be written through.
  std::string partial = target + ".partial";
  int fd = open_regular(partial, O_NOFOLLOW, error);
  if (fd < 0) return false;
  bool ok = write_all(fd, contents);
  int write_errno = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    write_errno = errno;
  }
  if (ok && std::rename(partial.c_str(), target.c_str()) != 0) {
    ok = false;
    write_errno = errno;
  }
  if (!ok) {
    std::remove(partial.c_str());
    error = cannot_write(write_errno);
  }
  return ok;
}
