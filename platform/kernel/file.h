// file.h - opening files the program reads and writes: only regular files,
// never waiting.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace px {

// open(2) of `path` with `flags` (O_RDONLY, O_WRONLY or O_RDWR, with
// O_CREAT and O_TRUNC as wanted), kept only if what was opened is a regular
// file: a directory, a pipe or a device gives -1.  It never waits (a FIFO
// with no writer, a terminal) and the descriptor is close-on-exec.  O_TRUNC
// empties the file only once it is known to be regular.  Opened for writing,
// a symbolic link is followed only where the user owns it, in whatever
// directory it lies, so a link planted by someone else never leads a write
// into a file it points to.  -1 with errno set on failure (ENOENT for a
// missing file).
int OpenRegular(const char* path, int flags);

// The whole of an open file from where it stands, or nullopt for a read
// error or a file longer than `max` bytes.
std::optional<std::string> ReadAll(int fd, off_t max);

// Whether the two paths lead to one file (both there, links followed).
bool SameFile(const std::string& a, const std::string& b);

// The directory `path` names a file in: "." for a bare name, "/" for one
// in the root.
std::string DirectoryOf(const std::string& path);

}  // namespace px
