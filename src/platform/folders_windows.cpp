// The player's folders on Windows: the settings under %APPDATA%, the saves under %LOCALAPPDATA%, the
// shared lock through LockFileEx and whole replacement through a rename that takes the old file's place.
#include <io.h>
#include <shlobj.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/folders.h"
#include "platform/win32.h"

static constexpr size_t TEMP_LETTERS = 6;

static bool is_temp_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

static bool is_separator(char c) { return c == '/' || c == '\\'; }

bool make_folders(const std::string &folder) {
  // Each folder from the top down; a drive ("C:") or a share's name ("\\server\share") is there already.
  size_t from = folder.size() >= 2 && folder[1] == ':' ? 3 : 1;
  if (folder.size() >= 2 && is_separator(folder[0]) && is_separator(folder[1])) {
    from = folder.find_first_of("/\\", 2);
    from = from == std::string::npos ? folder.size() : folder.find_first_of("/\\", from + 1);
  }
  for (size_t at = from; at <= folder.size(); at++) {
    if (at < folder.size() && !is_separator(folder[at])) continue;
    std::string part = folder.substr(0, at);
    if (part.empty() || is_separator(part.back())) continue;
    if (CreateDirectoryA(part.c_str(), nullptr) == 0) {
      DWORD error = GetLastError();
      if (error != ERROR_ALREADY_EXISTS) {
        errno = errno_of(error);
        return false;
      }
    }
  }
  return true;
}

// The lock is the whole of the lock file, taken exclusively; the system lets it go when the handle is
// closed, and when the process ends however it ends.
int lock_folder(const std::string &folder, const char *lock_name) {
  if (!make_folders(folder)) return -1;
  HANDLE h = CreateFileA((folder + "\\" + lock_name).c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    errno = errno_of(GetLastError());
    return -1;
  }
  OVERLAPPED whole = {};
  if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) == 0) {
    errno = errno_of(GetLastError());
    CloseHandle(h);
    return -1;
  }
  int lock = _open_osfhandle((intptr_t)h, 0);
  if (lock < 0) {
    CloseHandle(h);
    errno = EMFILE;
  }
  return lock;
}

void unlock_folder(int lock) {
  if (lock >= 0) _close(lock);
}

// A temporary file beside the old one, written through to the disk, then moved over it: a reader sees
// either the old file or the new one, never a part of either.
// A file's sharing is the folder's on Windows: the new file takes the folder's permissions either way.
bool replace_file(const std::string &folder, const std::string &name, const std::string &text, bool) {
  std::string temp;
  HANDLE h = create_new_file(folder + "\\" + name, GENERIC_WRITE, 0, FILE_ATTRIBUTE_NORMAL, temp);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  bool ok = text.empty() ||
            (WriteFile(h, text.data(), (DWORD)text.size(), &put, nullptr) != 0 && put == text.size());
  ok = ok && FlushFileBuffers(h) != 0;
  DWORD error = ok ? ERROR_SUCCESS : GetLastError();
  CloseHandle(h);
  if (ok && MoveFileExA(temp.c_str(), (folder + "\\" + name).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    ok = false;
    error = GetLastError();
  }
  if (!ok) {
    DeleteFileA(temp.c_str());
    errno = errno_of(error);
  }
  return ok;
}

void remove_left_temporaries(const std::string &folder, bool (*owned)(const std::string &stem)) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = found.cFileName;
    if (name.size() <= TEMP_LETTERS + 1 || name[name.size() - TEMP_LETTERS - 1] != '.') continue;
    std::string stem = name.substr(0, name.size() - TEMP_LETTERS - 1);
    if (!std::all_of(name.end() - TEMP_LETTERS, name.end(), is_temp_letter) || !owned(stem)) continue;
    // Only plain files: no folder, and no link of any kind.
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
    DeleteFileA((folder + "\\" + name).c_str());
  } while (FindNextFileA(search, &found) != 0);
  FindClose(search);
}

bool remove_file(const std::string &path) {
  if (DeleteFileA(path.c_str()) != 0) return true;
  errno = errno_of(GetLastError());
  return false;
}

// The folder the environment names, as the player's programs see it; else the one the system keeps for
// the user; empty when neither is there.
static std::string user_folder(const char *variable, const KNOWNFOLDERID &known, const char *name) {
  const char *set = std::getenv(variable);
  std::string base = set != nullptr ? set : "";
  if (base.empty()) {
    PWSTR wide = nullptr;
    if (SHGetKnownFolderPath(known, 0, nullptr, &wide) == S_OK) {
      int bytes = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
      std::string narrow(bytes > 0 ? bytes - 1 : 0, '\0');
      if (bytes > 1) WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow.data(), bytes, nullptr, nullptr);
      base = narrow;
    }
    CoTaskMemFree(wide);
  }
  return base.empty() ? "" : base + "\\" + name;
}

std::string config_folder(const char *name) { return user_folder("APPDATA", FOLDERID_RoamingAppData, name); }
std::string state_folder(const char *name) {
  return user_folder("LOCALAPPDATA", FOLDERID_LocalAppData, name);
}
std::string pictures_folder(const char *name) {
  return user_folder("XDG_PICTURES_DIR", FOLDERID_Pictures, name);
}
