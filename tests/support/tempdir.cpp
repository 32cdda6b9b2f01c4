/*
 * Creates a temporary folder, makes it current for the object's life and restores the previous
 * current folder on destruction. Files are written and read as raw bytes by name inside it.
 */
#include "tempdir.h"

#include <filesystem>
#include <fstream>
#include <sstream>

ScopedTempDir::ScopedTempDir() : path_(dir_.path().toStdString()), previous_(GetCurrentDir())
{
    SetCurrentDir(path_);
}

ScopedTempDir::~ScopedTempDir() { SetCurrentDir(previous_); }

void ScopedTempDir::Write(const String& name, const String& content) const
{
    // Missing parent folders are created, so names like "a/b.txt" work, and trunc replaces any
    // earlier content.
    std::filesystem::create_directories(std::filesystem::path(File(name)).parent_path());
    std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
    out << content;
}

String ReadFileBytes(const String& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

String ScopedTempDir::Read(const String& name) const { return ReadFileBytes(File(name)); }
