/*
 * Maps the program's backslash names onto local paths, and finds an existing entry whatever the
 * case of its name, folder by folder. Files are opened by the raw bytes of their names, and only
 * then handed to QFile. The file also keeps the program folder that startup sets, and writes whole
 * buffers to descriptors.
 */
#include "files.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
String g_programFolder;

// Folds only the ASCII letters, so bytes of 0x80 and above must match exactly.
bool SameNoCase(const String& a, const String& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}
}

String LocalPath(const String& name)
{
    String n = name;
    for (char& c : n)
        if (c == '\\')
            c = '/';
    // Strips every leading "./", so ".\\.\\a" becomes "a".
    while (n.rfind("./", 0) == 0)
        n.erase(0, 2);
    if (n.empty())
        return n;
    std::error_code ec;
    fs::path p(n);
    // When the exact spelling exists, no folder is read.
    if (fs::exists(p, ec))
        return n;
    // Walk the components, matching each against its folder without regard to case.
    fs::path built = p.is_absolute() ? p.root_path() : fs::path();
    // Once a component matches nothing, the components after it are appended as written, because
    // there is no folder left to search.
    bool unresolved = false;
    for (const auto& part : p.relative_path()) {
        String comp = part.string();
        if (comp.empty())
            continue;
        fs::path exact = built / comp;
        if (unresolved || comp == "." || comp == ".." || fs::exists(exact, ec)) {
            built = exact;
            continue;
        }
        // A relative name with nothing built yet is searched in the current directory.
        fs::path dir = built.empty() ? fs::path(".") : built;
        fs::path found;
        // An error while listing ends the search and counts as no match. The first match in
        // listing order wins.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            if (SameNoCase(it->path().filename().string(), comp)) {
                found = it->path().filename();
                break;
            }
        }
        if (found.empty()) {
            unresolved = true;
            built = exact;
        } else {
            built /= found;
        }
    }
    // With a folder "sounds" holding "welcome.wav", the name "Sounds\\Welcome.WAV" comes back as
    // "sounds/welcome.wav".
    return built.string();
}

String ProgramFolder() { return g_programFolder; }
void SetProgramFolder(const String& folder) { g_programFolder = folder; }

bool WriteAllToFd(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, p + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin forever.
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

std::unique_ptr<QFile> OpenFileForReading(const String& path, String* why)
{
    // An empty path is never passed to open, and it reports the same reason as a missing file.
    const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (why)
            *why = path.empty() ? String("No such file or directory") : String(std::strerror(errno));
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    // Once the open succeeds, QFile owns the descriptor and closes it. On failure the descriptor
    // is closed here instead.
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (why)
            *why = file->errorString().toStdString();
        ::close(fd);
        return nullptr;
    }
    return file;
}

bool FileNameForProcess(const String& path, QString& name)
{
    // Decodes the name, then checks that encoding it again gives back the same bytes. A lone byte
    // 0xE9 decodes to U+FFFD, which encodes as three bytes, so the sizes differ and the result is
    // false.
    name = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    const QByteArray back = name.toUtf8();
    return back.size() == static_cast<qsizetype>(path.size()) && std::memcmp(back.constData(), path.data(), path.size()) == 0;
}
