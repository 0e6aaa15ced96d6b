// The POSIX calls on the environment that tests of the suite make, through Windows' C library, so that
// a test which sets a variable for a while builds for Windows too.
#pragma once

#include <cstdlib>
#include <string>

inline int setenv(const char *name, const char *value, int overwrite) {
  if (overwrite == 0 && std::getenv(name) != nullptr) return 0;
  return _putenv((std::string(name) + "=" + value).c_str());
}

// An empty value takes the variable away.
inline int unsetenv(const char *name) { return _putenv((std::string(name) + "=").c_str()); }
