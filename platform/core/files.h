#pragma once
// File names as the program writes them ("sounds\welcome.wav", ".\bset1.exe") mapped onto this
// file system: backslashes become separators, and an existing file is found whatever the case
// of its name.
#include "sysutils.h"

// The local path for a relative or absolute name; when no file of that exact spelling exists,
// the first entry that matches without regard to case, folder by folder.
String LocalPath(const String& name);

// Writes all of size bytes to an open file descriptor, going on after interrupted writes.
// False when the system refuses a write or writes nothing.
bool WriteAllToFd(int fd, const void* data, size_t size);

// Folder of the running program, with no trailing separator.
String ProgramFolder();
// Set by main from argv[0] or the application object.
void SetProgramFolder(const String& folder);
