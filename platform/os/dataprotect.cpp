#include "dataprotect.h"

#include "core/exceptions.h"
#include "core/files.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace dataprotect {
namespace {
constexpr size_t kKeySize = 32, kNonceSize = 12, kTagSize = 16;
String g_keyFile;

String DefaultKeyFile()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    String base = xdg && *xdg ? String(xdg) : String(home ? home : ".") + "/.config";
    return base + "/plwin32/userkey";
}

std::optional<std::vector<unsigned char>> ReadKey()
{
    std::ifstream in(KeyFile(), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<unsigned char> key(kKeySize);
    in.read(reinterpret_cast<char*>(key.data()), std::streamsize(kKeySize));
    if (in.gcount() != std::streamsize(kKeySize))
        return std::nullopt;
    return key;
}

// A new private file holding the key, made under a name of its own first, so that the key file
// never exists half written (an empty key file would refuse every later key).
bool WriteKeyFile(const String& path, const std::vector<unsigned char>& key)
{
    const String temp = path + ".tmp";
    int fd = -1;
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            struct stat st {};
            // A leftover of an interrupted run (or a link) goes; anything else stops here.
            if (errno != EEXIST || ::lstat(temp.c_str(), &st) != 0 || S_ISDIR(st.st_mode) ||
                ::unlink(temp.c_str()) != 0)
                return false;
        }
    }
    if (fd < 0)
        return false;
    bool ok = WriteAllToFd(fd, key.data(), key.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    // Linked, not renamed: a key file that appeared meanwhile is never replaced. A file system
    // without links takes the rename, where no key file stands.
    if (ok && ::link(temp.c_str(), path.c_str()) != 0) {
        struct stat st {};
        ok = errno != EEXIST && ::lstat(path.c_str(), &st) != 0 && ::rename(temp.c_str(), path.c_str()) == 0;
    }
    ::unlink(temp.c_str());
    return ok;
}

std::vector<unsigned char> ReadOrMakeKey()
{
    if (auto k = ReadKey())
        return *k;
    std::vector<unsigned char> key(kKeySize);
    if (RAND_bytes(key.data(), int(kKeySize)) != 1)
        throw EInOutError("No random source for the protection key");
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(KeyFile()).parent_path(), ec);
    if (!WriteKeyFile(KeyFile(), key)) {
        // Another run may have made it just now; a file that is there but unusable stays as it
        // is (it may be the key of passwords saved before).
        if (auto k = ReadKey())
            return *k;
        throw EInOutError("Cannot make the protection key file " + KeyFile());
    }
    return key;
}
}

String KeyFile() { return g_keyFile.empty() ? DefaultKeyFile() : g_keyFile; }
void SetKeyFile(const String& path) { g_keyFile = path; }

std::vector<unsigned char> Protect(const String& data)
{
    std::vector<unsigned char> key = ReadOrMakeKey();
    std::vector<unsigned char> out(kNonceSize + data.size() + kTagSize);
    if (RAND_bytes(out.data(), int(kNonceSize)) != 1)
        throw EInOutError("No random source for protection");
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), out.data()) == 1 &&
              EVP_EncryptUpdate(ctx, out.data() + kNonceSize, &len,
                  reinterpret_cast<const unsigned char*>(data.data()), int(data.size())) == 1 &&
              EVP_EncryptFinal_ex(ctx, out.data() + kNonceSize + len, &len) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, int(kTagSize),
                  out.data() + kNonceSize + data.size()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        throw EInOutError("Protection failed");
    return out;
}

std::optional<String> Unprotect(const std::vector<unsigned char>& blob)
{
    if (blob.size() < kNonceSize + kTagSize)
        return std::nullopt;
    auto key = ReadKey();
    if (!key)
        return std::nullopt;
    size_t n = blob.size() - kNonceSize - kTagSize;
    String plain(n, '\0');
    std::vector<unsigned char> tag(blob.end() - kTagSize, blob.end());
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key->data(), blob.data()) == 1 &&
              EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len,
                  blob.data() + kNonceSize, int(n)) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, int(kTagSize), tag.data()) == 1 &&
              EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &len) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    return plain;
}

String ToHex(const std::vector<unsigned char>& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    String s;
    s.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

std::optional<std::vector<unsigned char>> FromHex(const String& hex)
{
    if (hex.size() % 2)
        return std::nullopt;
    auto val = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::vector<unsigned char> out(hex.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        int hi = val(hex[2 * i]), lo = val(hex[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out[i] = static_cast<unsigned char>(hi << 4 | lo);
    }
    return out;
}

}
