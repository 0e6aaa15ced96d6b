// The tools' output: files written only as regular files, reported when what was written did not reach
// them, and the --help and --version every tool answers.
#pragma once

#include <cstdio>
#include <string>

// Why path cannot take a tool's output ("is a FIFO, not a regular file", a device, a folder), looked at
// through symbolic links; "" when it can, a missing file included.
std::string output_path_problem(const std::string &path);

// Opens path for writing, created or emptied. A symbolic link is followed to the file it names; a FIFO,
// a device or a folder is refused at once, without waiting on it. nullptr, with the reason in error
// ("is a FIFO, not a regular file", "cannot be written: ..."), when the file cannot be opened.
FILE *open_output(const std::string &path, std::string &error);

// Closes a file from open_output; false, with the reason in error, when what was written did not all
// reach the file.
bool close_output(FILE *file, std::string &error);

// Writes contents to path as open_output would, but beside the target first and then in its place, so
// that a failed write leaves no half file under the name.
bool write_output_file(const std::string &path, const std::string &contents, std::string &error);

// "cannot be written", with the system's reason for the error number when there is one (0 for none).
std::string cannot_write(int error_number);

// Flushes and closes standard output at the end of a tool's run; false, after a message naming tool on
// standard error, when what was printed did not all reach it.
bool finish_standard_output(const char *tool);

// When --help or --version (-h, -V) is among the arguments: prints usage or "TOOL VERSION" on standard output
// and returns the status to end with (1 when that output is lost). -1 when neither is given.
int answer_help_or_version(int argc, char **argv, const char *tool, const char *usage);
