// The player's folders and what is done in them that the language has no words for: the shared lock,
// whole replacement through a rename, the removal of a killed save's leftovers.
#pragma once

#include <string>

// The folder name under the desktop's configuration and state folders; empty where the desktop gives
// neither its folder nor a home.
std::string config_folder(const char *name);
std::string state_folder(const char *name);
// The folder name under the desktop's pictures folder: XDG_PICTURES_DIR when it is absolute, else
// ~/Pictures; the system's own pictures folder on Windows.
std::string pictures_folder(const char *name);

// Makes the folder and the ones above it that are missing; false with errno.
bool make_folders(const std::string &folder);
// Makes the folder where it is missing and takes its lock file lock_name, waiting for every other run
// that holds it; the lock, which unlock_folder gives back, or -1 with errno set.
int lock_folder(const std::string &folder, const char *lock_name);
// Gives a lock back; nothing for -1.
void unlock_folder(int lock);
// text as the file name in folder, through a temporary file name.XXXXXX (six letters or digits) renamed
// over the old one; false with errno. The file is the player's alone, or, shared, made as any new file
// is under the process's umask (0644 under 022), for a file the player passes on.
bool replace_file(const std::string &folder, const std::string &name, const std::string &text,
                  bool shared = false);
// Removes the temporary files that saves killed before their rename left in folder: regular files named
// STEM.XXXXXX, six letters or digits, whose STEM owned accepts. Called with the folder's lock held, so
// that no save still writing loses its file; links, folders and other names are left alone.
void remove_left_temporaries(const std::string &folder, bool (*owned)(const std::string &stem));
// Removes the file at path; false with errno.
bool remove_file(const std::string &path);
