#include "dataprotect.h"

#include "core/exceptions.h"
#include "core/files.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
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
int g_keyOwner = -1;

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

uid_t KeyOwner() { return g_keyOwner >= 0 ? uid_t(g_keyOwner) : ::geteuid(); }

String ErrorText(int error) { return std::strerror(error); }

// Reads the key only from a file that passes every test of KeyState; key gets its bytes then.
KeyState ReadKey(std::vector<unsigned char>* key)
{
    // Never through a link, and never waiting on something that is not a file.
    const int fd = ::open(KeyFile().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? KeyState::Missing : KeyState::Unusable;
    struct stat st {};
    KeyState state = KeyState::Usable;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        state = KeyState::Unusable;
    else if (st.st_uid != KeyOwner() || (st.st_mode & 077) != 0)
        state = KeyState::Exposed;
    else if (st.st_size != off_t(kKeySize))
        state = KeyState::Unusable;
    else {
        std::vector<unsigned char> bytes(kKeySize);
        size_t got = 0;
        while (got < kKeySize) {
            const ssize_t n = ::read(fd, bytes.data() + got, kKeySize - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += size_t(n);
        }
        if (got != kKeySize)
            state = KeyState::Unusable;
        else if (key)
            *key = std::move(bytes);
    }
    ::close(fd);
    return state;
}

// A new private file holding the key, made under a name of its own first, so that the key file
// never exists half written (an empty key file would refuse every later key). A new key goes
// beside a file that may be there (linked: a key that appeared meanwhile is never replaced);
// a replacement takes the place of the file there in one step.
bool WriteKeyFile(const String& path, const std::vector<unsigned char>& key, bool replace, String& why)
{
    const String temp = path + ".tmp";
    int fd = -1;
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int error = errno;
            struct stat st {};
            // A leftover of an interrupted run (or a link) goes; anything else stops here.
            if (error != EEXIST || ::lstat(temp.c_str(), &st) != 0 || S_ISDIR(st.st_mode) ||
                ::unlink(temp.c_str()) != 0) {
                why = ErrorText(error);
                return false;
            }
        }
    }
    if (fd < 0) {
        why = ErrorText(errno);
        return false;
    }
    bool ok = WriteAllToFd(fd, key.data(), key.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        why = ErrorText(errno);
    if (ok && replace) {
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
        if (!ok)
            why = ErrorText(errno);
    } else if (ok && ::link(temp.c_str(), path.c_str()) != 0) {
        // A file system without links takes the rename, where no key file stands.
        const int error = errno;
        struct stat st {};
        ok = error != EEXIST && ::lstat(path.c_str(), &st) != 0 && ::rename(temp.c_str(), path.c_str()) == 0;
        if (!ok)
            why = ErrorText(error);
    }
    ::unlink(temp.c_str());
    return ok;
}

std::vector<unsigned char> NewKey(const CryptoApi* crypto)
{
    std::vector<unsigned char> key(kKeySize);
    if (crypto->RAND_bytes(key.data(), int(kKeySize)) != 1)
        throw EInOutError("No random source for the protection key");
    return key;
}

// A new key in the key file's place: beside nothing (missing) or over a file that must not be
// used. False, with why, when the folder takes no new file.
bool MakeKey(const CryptoApi* crypto, KeyState state, std::vector<unsigned char>& key, String& why)
{
    key = NewKey(crypto);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(KeyFile()).parent_path(), ec);
    return WriteKeyFile(KeyFile(), key, state != KeyState::Missing, why);
}

std::vector<unsigned char> ReadOrMakeKey(const CryptoApi* crypto)
{
    std::vector<unsigned char> key;
    const KeyState state = ReadKey(&key);
    if (state == KeyState::Usable)
        return key;
    String why;
    if (MakeKey(crypto, state, key, why))
        return key;
    // Another run may have made it just now.
    if (state == KeyState::Missing && ReadKey(&key) == KeyState::Usable)
        return key;
    throw EInOutError("Cannot make the protection key file " + KeyFile() + ": " + why);
}
}

String KeyFile() { return g_keyFile.empty() ? DefaultKeyFile() : g_keyFile; }
void SetKeyFile(const String& path) { g_keyFile = path; }
void SetKeyOwnerForTests(int uid) { g_keyOwner = uid; }

KeyState CheckKey() { return ReadKey(nullptr); }

bool ReplaceKey()
{
    const KeyState state = ReadKey(nullptr);
    if (state == KeyState::Usable || state == KeyState::Missing)
        return true;
    const CryptoApi* crypto = LoadCrypto();
    if (!crypto)
        return false;
    std::vector<unsigned char> key;
    String why;
    return MakeKey(crypto, state, key, why);
}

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

std::optional<String> Unprotect(const std::vector<unsigned char>& blob, KeyState* keyState)
{
    std::vector<unsigned char> keyBytes;
    const KeyState state = ReadKey(&keyBytes);
    if (keyState)
        *keyState = state;
    const CryptoApi* crypto = LoadCrypto();
    if (state != KeyState::Usable || !crypto || blob.size() < kNonceSize + kTagSize)
        return std::nullopt;
    const auto* key = &keyBytes;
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
