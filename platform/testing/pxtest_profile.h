// pxtest_profile.h - test interface of the profile files and the module name.
#pragma once

namespace pxtest {

// Where the next replacement of a profile file is made to fail, as a full
// disk or a directory that cannot be written would make it fail.
enum class ProfileFault { None, Write, Rename };
void FailNextProfileReplace(ProfileFault where);

// From the call on, the process kills itself (SIGKILL) just before its nth
// call that changes a file: write, fsync, ftruncate or fallocate.
void KillBeforeFileCall(int n);

// How many times a profile file has been replaced on disk so far.
int ProfileReplaceCount();

// The path GetModuleFileName reports from now on (bytes as given);
// nullptr goes back to the executable's real path.
void SetModulePath(const char* path);

}  // namespace pxtest
