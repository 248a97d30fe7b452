// profilepath.h - the place of a program's private profile file
// (GetPrivateProfilePath), for the profile writer.
#pragma once

#include <string>

namespace px {

// Makes the missing directories of `path`, each 0700, when it is the
// per-user file GetPrivateProfilePath handed out; does nothing otherwise.
void MakeProfileDirectories(const std::string& path);

}  // namespace px
