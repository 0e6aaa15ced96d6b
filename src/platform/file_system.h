// The calls on files that the language's own library does not make: opening without waiting on a pipe,
// what kind of file was opened, bytes sealed in memory under a name, and bytes read as a stream.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// What parts a path's folders: '/', and on Windows '\\' too; the one the system writes itself.
#ifdef _WIN32
constexpr const char *PATH_SEPARATORS = "/\\";
constexpr char PATH_SEPARATOR = '\\';
#else
constexpr const char *PATH_SEPARATORS = "/";
constexpr char PATH_SEPARATOR = '/';
#endif

// What was opened, judged by the open file itself and not by its name.
enum file_kind { FILE_REGULAR, FILE_FOLDER, FILE_OTHER, FILE_UNKNOWN };

// A file opened for reading without waiting for a writer: handle is -1 when it could not be opened, with
// missing telling a name that is not there, and error the system's number. kind is FILE_UNKNOWN, with
// error, when the open file cannot be looked at; size is its length in bytes as it was opened.
struct opened_file {
  int handle;
  bool missing;
  int error;
  file_kind kind;
  size_t size;
};
opened_file open_for_reading(const std::string &path);
// Up to size bytes of the open file into into: how many, 0 at its end, or -1 with error.
long read_some(int handle, char *into, size_t size, int &error);
void close_file(int handle);

// What is at a path itself, a symbolic link not followed; error is the system's number for PATH_UNKNOWN.
enum path_kind {
  PATH_MISSING,
  PATH_REGULAR,
  PATH_LINK,
  PATH_FOLDER,
  PATH_PIPE,
  PATH_DEVICE,
  PATH_SOCKET,
  PATH_UNKNOWN
};
struct path_look {
  path_kind kind;
  int error;
};
path_look look_at_path(const std::string &path);
// Whether two paths name the same file, links followed; false when either is not there.
bool same_file(const std::string &a, const std::string &b);

// Whether something is at path, of any kind; a folder at path; a folder the player may write files in.
bool path_exists(const std::string &path);
bool is_folder(const std::string &path);
bool folder_writable(const std::string &folder);
// The permission bits of the file at path (a link followed); false when it cannot be looked at. A file
// given them again keeps what the player set.
bool permissions_of(const std::string &path, unsigned &mode);
bool set_permissions(const std::string &path, unsigned mode);
// The working folder's absolute path; empty when it cannot be told.
std::string working_folder();
// The working folder becomes folder; false, changing nothing, when it cannot.
bool change_folder(const std::string &folder);

// bytes as a stream of their own, for readers that take a file a line at a time; nullptr when the
// memory for it is not there. The stream is closed with fclose.
FILE *open_bytes(const std::string &bytes);

// bytes in a file of the process's memory, sealed so that nothing can change them, under a path the
// library's loaders can open by name; path() is empty when it could not be made.
class sealed_bytes {
 public:
  explicit sealed_bytes(const std::string &bytes);
  ~sealed_bytes();
  sealed_bytes(const sealed_bytes &) = delete;
  sealed_bytes &operator=(const sealed_bytes &) = delete;
  const std::string &path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};
