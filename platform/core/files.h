#pragma once
// File names as the program writes them ("sounds\welcome.wav", ".\bset1.exe") mapped onto this
// file system: backslashes become separators, and an existing file is found whatever the case
// of its name.
#include "sysutils.h"

#include <QString>
#include <memory>

class QFile;

// The local path for a relative or absolute name; when no file of that exact spelling exists,
// the first entry that matches without regard to case, folder by folder.
String LocalPath(const String& name);

// File names go to the file system as the bytes they are, everywhere: as the program writes a
// file (the fetcher's body file, a settings file), so it finds and reads it again. The toolkit's
// own file classes would take a name for UTF-8 and miss a file whose name is not; these open the
// file by its bytes and hand the toolkit the open file.
// An existing file opened for reading; nullptr when it cannot be, with the reason in why.
std::unique_ptr<QFile> OpenFileForReading(const String& path, String* why = nullptr);
// A name as a child process must be given it (the toolkit passes arguments on as UTF-8): false
// when its bytes would not reach the process unchanged.
bool FileNameForProcess(const String& path, QString& name);

// Writes all of size bytes to an open file descriptor, going on after interrupted writes.
// False when the system refuses a write or writes nothing.
bool WriteAllToFd(int fd, const void* data, size_t size);

// Folder of the running program, with no trailing separator.
String ProgramFolder();
// Set by main from argv[0] or the application object.
void SetProgramFolder(const String& folder);
