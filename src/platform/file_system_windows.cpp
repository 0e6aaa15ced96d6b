// The calls on files that the language's own library does not make, on Windows.
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// The system's headers before the platform's own.
#include "platform/win32.h"
//
#include "platform/file_system.h"

// Every file the C library opens, and the standard streams, in binary mode from the program's start, as
// on Linux: a line ends in "\n" alone, so that the messages, the tools' output and every file written
// are the same bytes on both. Set here, in the file calls every program of the game links.
static const bool binary_files = [] {
  _fmode = _O_BINARY;
  for (FILE *stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
  return true;
}();

opened_file open_for_reading(const std::string &path) {
  // Folders open only with backup semantics; others may go on writing, renaming or removing the file
  // while the game reads it, as on Linux.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    int error = errno_of(GetLastError());
    return {-1, error == ENOENT, error, FILE_UNKNOWN, 0};
  }
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(h, &info) != 0;
  int error = known ? 0 : errno_of(GetLastError());
  file_kind kind = !known                                               ? FILE_UNKNOWN
                   : (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FILE_FOLDER
                   : GetFileType(h) == FILE_TYPE_DISK                   ? FILE_REGULAR
                                                                        : FILE_OTHER;
  size_t size = known ? (size_t)((uint64_t)info.nFileSizeHigh << 32 | info.nFileSizeLow) : 0;
  // The C library's number for the handle, which read_some and close_file take.
  int fd = _open_osfhandle((intptr_t)h, _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    return {-1, false, EMFILE, FILE_UNKNOWN, 0};
  }
  return {fd, false, error, kind, size};
}

long read_some(int handle, char *into, size_t size, int &error) {
  constexpr size_t MOST = 1 << 30;  // _read counts in an int
  int n = _read(handle, into, (unsigned)(size < MOST ? size : MOST));
  if (n < 0) error = errno;
  return n;
}

void close_file(int handle) {
  if (handle >= 0) _close(handle);
}

// A reparse point is Windows' symbolic link (or a junction); a name the system gives a device, such as
// NUL or CON, opens as a character device, and a pipe's name as a pipe.
path_look look_at_path(const std::string &path) {
  DWORD a = GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) {
    int error = errno_of(GetLastError());
    return {error == ENOENT ? PATH_MISSING : PATH_UNKNOWN, error};
  }
  if ((a & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return {PATH_LINK, 0};
  if ((a & FILE_ATTRIBUTE_DIRECTORY) != 0) return {PATH_FOLDER, 0};
  HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {PATH_REGULAR, 0};
  DWORD type = GetFileType(h);
  CloseHandle(h);
  return {type == FILE_TYPE_DISK   ? PATH_REGULAR
          : type == FILE_TYPE_PIPE ? PATH_PIPE
          : type == FILE_TYPE_CHAR ? PATH_DEVICE
                                   : PATH_UNKNOWN,
          0};
}

// One file is one volume's serial number and one file index, however it is named.
static bool identity_of(const std::string &path, BY_HANDLE_FILE_INFORMATION &info) {
  HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool known = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  return known;
}

bool same_file(const std::string &a, const std::string &b) {
  BY_HANDLE_FILE_INFORMATION ia, ib;
  return identity_of(a, ia) && identity_of(b, ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

bool path_exists(const std::string &path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool is_folder(const std::string &path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Windows tells whether a folder takes new files only by trying: a file of no size that goes when closed.
bool folder_writable(const std::string &folder) {
  std::string probe;
  HANDLE h = create_new_file(folder + "\\keyhop-probe", GENERIC_WRITE, 0,
                             FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, probe);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

// Windows keeps only whether a file may be written; the C library shows that as the owner's, group's
// and others' write bits together.
bool permissions_of(const std::string &path, unsigned &mode) {
  struct _stat64 st;
  if (_stat64(path.c_str(), &st) != 0) return false;
  mode = st.st_mode & 0777;
  return true;
}

bool set_permissions(const std::string &path, unsigned mode) {
  return _chmod(path.c_str(), (mode & 0200) != 0 ? _S_IREAD | _S_IWRITE : _S_IREAD) == 0;
}

std::string working_folder() {
  char *here = _getcwd(nullptr, 0);
  std::string folder = here != nullptr ? here : "";
  std::free(here);
  return folder;
}

bool change_folder(const std::string &folder) { return _chdir(folder.c_str()) == 0; }

// A new file in the user's temporary folder, for the process alone.
static HANDLE new_temporary_file(DWORD access, DWORD share, DWORD flags, std::string &name) {
  char folder[MAX_PATH + 1];
  DWORD n = GetTempPathA(sizeof(folder), folder);
  if (n == 0 || n > MAX_PATH) return INVALID_HANDLE_VALUE;
  return create_new_file(std::string(folder) + "keyhop-bytes", access, share, flags, name);
}

FILE *open_bytes(const std::string &bytes) {
  // No stream over memory here: a temporary file that goes when it is closed.
  std::string name;
  HANDLE h = new_temporary_file(GENERIC_READ | GENERIC_WRITE, 0,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, name);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  int fd = _open_osfhandle((intptr_t)h, _O_RDWR | _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    return nullptr;
  }
  FILE *f = _fdopen(fd, "w+b");
  if (f == nullptr) {
    _close(fd);
    return nullptr;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

// The bytes in a temporary file that the game keeps open without letting anyone else write to it, so
// that they cannot change while the library reads them by name; removed again with the object.
sealed_bytes::sealed_bytes(const std::string &bytes) {
  std::string name;
  HANDLE h = new_temporary_file(GENERIC_WRITE, FILE_SHARE_READ, FILE_ATTRIBUTE_TEMPORARY, name);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD put = 0;
  bool written = bytes.empty() ||
                 (WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, nullptr) != 0 && put == bytes.size());
  fd_ = written ? _open_osfhandle((intptr_t)h, _O_WRONLY | _O_BINARY) : -1;
  if (fd_ < 0) {
    CloseHandle(h);
    DeleteFileA(name.c_str());
    return;
  }
  path_ = name;
}

sealed_bytes::~sealed_bytes() {
  if (fd_ < 0) return;
  _close(fd_);
  DeleteFileA(path_.c_str());
}
