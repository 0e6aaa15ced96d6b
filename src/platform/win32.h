// What the platform's Windows files share: the C library's number for a system error, and new files
// under names that no other file has.
#pragma once

#include <windows.h>
// The system's headers name a file type FILE_UNKNOWN, as the platform's file kinds do.
#undef FILE_UNKNOWN

#include <string>

// The errno value closest to a Windows error, so that messages read as they do on Linux.
int errno_of(DWORD error);

// A file made new at STEM.XXXXXX, six letters or digits in place of the X's, tried under other letters
// while the name is taken, as mkstemp does; INVALID_HANDLE_VALUE with errno set when none can be made.
// name is the name it got.
HANDLE create_new_file(const std::string &stem, DWORD access, DWORD share, DWORD flags, std::string &name);
