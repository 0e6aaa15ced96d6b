// The player's folders and what is done in them that the language has no words for: the shared lock,
// whole replacement through a rename, the removal of a killed save's leftovers.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/folders.h"

static constexpr mode_t FOLDER_MODE = 0700;
static constexpr mode_t FILE_MODE = 0600;
static constexpr const char *TEMP_SUFFIX = ".XXXXXX";
static constexpr size_t TEMP_LETTERS = 6;
static_assert(std::char_traits<char>::length(TEMP_SUFFIX) == TEMP_LETTERS + 1,
              "a dot, then mkstemp's letters");

// The letters mkstemp puts in place of the X's.
static bool is_temp_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool make_folders(const std::string &folder) {
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), FOLDER_MODE) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

int lock_folder(const std::string &folder, const char *lock_name) {
  if (!make_folders(folder)) return -1;
  int lock = open((folder + "/" + lock_name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, FILE_MODE);
  if (lock < 0) return -1;
  if (flock(lock, LOCK_EX) != 0) {
    int why = errno;
    close(lock);
    errno = why;
    return -1;
  }
  return lock;
}

static bool write_all(int fd, const std::string &text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += (size_t)put;
  }
  return true;
}

static constexpr mode_t SHARED_FILE_MODE = 0666;

// A temporary file beside the old one, then renamed over it: a reader sees either the old file or the
// new one, never a part of either.
bool replace_file(const std::string &folder, const std::string &name, const std::string &text, bool shared) {
  std::string temp = folder + "/" + name + TEMP_SUFFIX;
  std::vector<char> temp_name(temp.begin(), temp.end());
  temp_name.push_back('\0');
  int fd = mkstemp(temp_name.data());
  if (fd < 0) return false;
  bool ok = true;
  if (shared) {
    // mkstemp makes the file 0600 whatever the umask; the umask can only be read by setting it.
    mode_t mask = umask(0);
    umask(mask);
    ok = fchmod(fd, SHARED_FILE_MODE & ~mask) == 0;
  }
  ok = ok && write_all(fd, text) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && std::rename(temp_name.data(), (folder + "/" + name).c_str()) == 0;
  if (!ok) {
    int why = errno;
    unlink(temp_name.data());
    errno = why;
  }
  return ok;
}

void remove_left_temporaries(const std::string &folder, bool (*owned)(const std::string &stem)) {
  DIR *dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent *entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.size() <= TEMP_LETTERS + 1 || name[name.size() - TEMP_LETTERS - 1] != '.') continue;
    std::string stem = name.substr(0, name.size() - TEMP_LETTERS - 1);
    if (!std::all_of(name.end() - TEMP_LETTERS, name.end(), is_temp_letter) || !owned(stem)) continue;
    std::string path = folder + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
  }
  closedir(dir);
}

void unlock_folder(int lock) {
  if (lock >= 0) close(lock);
}

bool remove_file(const std::string &path) { return unlink(path.c_str()) == 0; }

// Relative folders are to be ignored, as the desktop's rules for them say.
static std::string home_folder(const char *variable, const char *under_home, const char *name) {
  const char *set = std::getenv(variable);
  if (set != nullptr && set[0] == '/') return std::string(set) + "/" + name;
  const char *home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/" + under_home + "/" + name;
  return "";
}

std::string config_folder(const char *name) { return home_folder("XDG_CONFIG_HOME", ".config", name); }
std::string state_folder(const char *name) { return home_folder("XDG_STATE_HOME", ".local/state", name); }
std::string pictures_folder(const char *name) { return home_folder("XDG_PICTURES_DIR", "Pictures", name); }
