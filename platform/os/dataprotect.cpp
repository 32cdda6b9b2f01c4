#include "dataprotect.h"

#include "core/exceptions.h"
#include "core/files.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <dlfcn.h>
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

// OpenSSL's functions, taken from libcrypto the first time a password is protected or read
// back: a run that remembers no password never loads the library. nullptr when it cannot be had.
#define PL_CRYPTO_FUNCTIONS(X)                                                                     \
    X(RAND_bytes) X(EVP_CIPHER_CTX_new) X(EVP_CIPHER_CTX_free) X(EVP_CIPHER_CTX_ctrl)              \
    X(EVP_EncryptInit_ex) X(EVP_EncryptUpdate) X(EVP_EncryptFinal_ex) X(EVP_DecryptInit_ex)        \
    X(EVP_DecryptUpdate) X(EVP_DecryptFinal_ex) X(EVP_aes_256_gcm)
struct CryptoApi {
#define PL_CRYPTO_POINTER(name) decltype(&::name) name = nullptr;
    PL_CRYPTO_FUNCTIONS(PL_CRYPTO_POINTER)
#undef PL_CRYPTO_POINTER
};

const CryptoApi* LoadCrypto()
{
    static CryptoApi api;
    static const CryptoApi* loaded = [] {
        // The name of OpenSSL 3's library on every system that packages it; loaded for good.
        void* lib = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return static_cast<const CryptoApi*>(nullptr);
#define PL_CRYPTO_FIND(name)                                                                       \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(lib, #name));                            \
    if (!api.name)                                                                                 \
        return static_cast<const CryptoApi*>(nullptr);
        PL_CRYPTO_FUNCTIONS(PL_CRYPTO_FIND)
#undef PL_CRYPTO_FIND
        return static_cast<const CryptoApi*>(&api);
    }();
    return loaded;
}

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

std::vector<unsigned char> ReadOrMakeKey(const CryptoApi* crypto)
{
    if (auto k = ReadKey())
        return *k;
    std::vector<unsigned char> key(kKeySize);
    if (crypto->RAND_bytes(key.data(), int(kKeySize)) != 1)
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
    const CryptoApi* crypto = LoadCrypto();
    if (!crypto)
        throw EInOutError("Protection failed: libcrypto cannot be loaded");
    std::vector<unsigned char> key = ReadOrMakeKey(crypto);
    std::vector<unsigned char> out(kNonceSize + data.size() + kTagSize);
    if (crypto->RAND_bytes(out.data(), int(kNonceSize)) != 1)
        throw EInOutError("No random source for protection");
    EVP_CIPHER_CTX* ctx = crypto->EVP_CIPHER_CTX_new();
    int len = 0;
    bool ok = ctx && crypto->EVP_EncryptInit_ex(ctx, crypto->EVP_aes_256_gcm(), nullptr, key.data(), out.data()) == 1 &&
              crypto->EVP_EncryptUpdate(ctx, out.data() + kNonceSize, &len,
                  reinterpret_cast<const unsigned char*>(data.data()), int(data.size())) == 1 &&
              crypto->EVP_EncryptFinal_ex(ctx, out.data() + kNonceSize + len, &len) == 1 &&
              crypto->EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, int(kTagSize),
                  out.data() + kNonceSize + data.size()) == 1;
    crypto->EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        throw EInOutError("Protection failed");
    return out;
}

std::optional<String> Unprotect(const std::vector<unsigned char>& blob)
{
    if (blob.size() < kNonceSize + kTagSize)
        return std::nullopt;
    auto key = ReadKey();
    const CryptoApi* crypto = LoadCrypto();
    if (!key || !crypto)
        return std::nullopt;
    size_t n = blob.size() - kNonceSize - kTagSize;
    String plain(n, '\0');
    std::vector<unsigned char> tag(blob.end() - kTagSize, blob.end());
    EVP_CIPHER_CTX* ctx = crypto->EVP_CIPHER_CTX_new();
    int len = 0;
    bool ok = ctx && crypto->EVP_DecryptInit_ex(ctx, crypto->EVP_aes_256_gcm(), nullptr, key->data(), blob.data()) == 1 &&
              crypto->EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len,
                  blob.data() + kNonceSize, int(n)) == 1 &&
              crypto->EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, int(kTagSize), tag.data()) == 1 &&
              crypto->EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &len) == 1;
    crypto->EVP_CIPHER_CTX_free(ctx);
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
