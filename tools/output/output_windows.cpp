// The tools' output files on Windows: regular files only, never a folder or a device such as NUL or CON.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "output.h"

namespace {

// Why the thing at path takes no output; "" for a regular file and for nothing at all.
std::string kind_problem(const std::string &path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return "is a folder, not a regular file";
  HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "";
  DWORD type = GetFileType(h);
  CloseHandle(h);
  if (type == FILE_TYPE_DISK) return "";
  if (type == FILE_TYPE_PIPE) return "is a FIFO, not a regular file";
  if (type == FILE_TYPE_CHAR) return "is a device, not a regular file";
  return "is not a regular file";
}

// The C library's number for a Windows error, for the words of the message.
int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    default: return EIO;
  }
}

}  // namespace

std::string output_path_problem(const std::string &path) { return kind_problem(path); }

FILE *open_output(const std::string &path, std::string &error) {
  if (!(error = kind_problem(path)).empty()) return nullptr;
  FILE *file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) error = cannot_write(errno);
  return file;
}

// Mended (M47): the output goes beside the target first and then takes its place, and only a regular
// file (or none) is replaced.
bool write_output_file(const std::string &path, const std::string &contents, std::string &error) {
  if (!(error = kind_problem(path)).empty()) return false;
  std::string partial = path + ".partial";
  HANDLE h =
      CreateFileA(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = cannot_write(errno_of(GetLastError()));
    return false;
  }
  DWORD put = 0;
  bool ok = contents.empty() || (WriteFile(h, contents.data(), (DWORD)contents.size(), &put, nullptr) != 0 &&
                                 put == contents.size());
  DWORD why = ok ? ERROR_SUCCESS : GetLastError();
  CloseHandle(h);
  if (ok && MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
    ok = false;
    why = GetLastError();
  }
  if (!ok) {
    DeleteFileA(partial.c_str());
    error = cannot_write(errno_of(why));
  }
  return ok;
}
