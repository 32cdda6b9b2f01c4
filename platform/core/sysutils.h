#pragma once
// String and file helpers with the class library's semantics: 8-bit strings, positions counted
// from 1, conversions that raise EConvertError.
#include <cstdint>
#include <string>
#include <vector>

using String = std::string;

// Copy(s, index, count): up to count characters from 1-based index; out-of-range parts are empty.
String Copy(const String& s, int index, int count);
// 1-based position of the first occurrence of sub in s; 0 when absent or sub is empty.
int Pos(const String& sub, const String& s);
inline int Length(const String& s) { return static_cast<int>(s.size()); }
// Delete(s, index, count) and Insert(sub, s, index) on 1-based positions, clipped like the library.
void Delete(String& s, int index, int count);
void Insert(const String& sub, String& s, int index);

String IntToStr(int64_t value);
// Decimal (or "$" hexadecimal) integer with optional sign and surrounding blanks; anything else,
// or a value outside 32 bits, raises EConvertError "'x' is not a valid integer value".
int StrToInt(const String& s);
int StrToIntDef(const String& s, int def);
bool TryStrToInt(const String& s, int& value);

String Trim(const String& s);
String UpperCase(const String& s);
String LowerCase(const String& s);
bool SameText(const String& a, const String& b);

// Time of day in the system's short format, "hh:mm:ss".
String TimeToStr(int64_t msSinceMidnight);

// Files, relative names resolved against the current directory.
bool FileExists(const String& name);
bool DirectoryExists(const String& name);
bool DeleteFile(const String& name);
// Deletes the regular files of folder that bear one of names, matched without regard to case,
// reading the folder once (where DeleteFile looks each name up on its own); returns how many.
int DeleteFiles(const String& folder, const std::vector<String>& names);
bool RenameFile(const String& oldName, const String& newName);
String GetCurrentDir();
bool SetCurrentDir(const String& dir);
String ExtractFileExt(const String& name);   // with the dot: ".gif"
String ExtractFileName(const String& name);
String ExtractFilePath(const String& name);  // with the trailing separator
