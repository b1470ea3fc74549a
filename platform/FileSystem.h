#pragma once

#include <cstdio>
#include <string>

// Files by their names in UTF-8, as the command line gives them: the calls
// that differ between systems (FileSystem_posix.cpp, FileSystem_win.cpp).
// Those returning an int give -1 with errno set when they fail.

// The characters that end a folder's name in a path.
extern const char pathSeparators[];

int processId();

// Creates a new file to write, failing where one exists (EEXIST): mode 0666
// less the umask, as any new file, bytes as they are, and not handed down
// to a program started meanwhile. A descriptor.
int createNewFile(const std::string &path);

// Gives `from` the name `to`, replacing a file of that name only when
// `overwrite`, and failing with EEXIST otherwise, even where the file
// appeared a moment before; 0 once it has.
int moveFile(const std::string &from, const std::string &to, bool overwrite);

// A file opened by its name as a stream; a file removed (errors left
// unsaid). A descriptor to read: openForReading (ByteStreams.h).
std::FILE *openStream(const std::string &path, const char *mode);
void removePath(const std::string &path);

// Whether two paths name the same file (the same device and inode); false
// when either does not exist.
bool sameFile(const std::string &a, const std::string &b);
bool fileExists(const std::string &path);

// A second descriptor of the file `fd` reads, placed at its start, for a
// library that closes the descriptor it is given and reads from where it
// stands; -1 where the input cannot go back (a pipe).
int rewoundDuplicate(int fd);

// The name by which a library that opens files with fopen() finds the
// existing file `path`. On Windows fopen() reads a name in the local code
// page, not UTF-8, so a name outside ASCII is given as the file's short
// name, which is ASCII; elsewhere the name itself.
std::string nameForFopen(const std::string &path);
