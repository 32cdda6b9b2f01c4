#pragma once
// A temporary folder that becomes the current directory for one test and is removed after it.
#include "core/sysutils.h"

#include <QTemporaryDir>
#include <string>

// The whole content of a file, empty when it cannot be read.
String ReadFileBytes(const String& path);

class ScopedTempDir {
public:
    ScopedTempDir();
    ~ScopedTempDir();
    String Path() const { return path_; }
    // Full path of a file inside the folder.
    String File(const String& name) const { return path_ + "/" + name; }
    void Write(const String& name, const String& content) const;
    String Read(const String& name) const;

private:
    QTemporaryDir dir_;
    String path_;
    String previous_;
};
