#pragma once
// Per-user protection of small secrets (the remembered password): AES-256-GCM under a key that
// lives in a file readable only by the current user. Data protected under one user's key cannot
// be read back under another's.
#include "core/sysutils.h"

#include <optional>
#include <vector>

namespace dataprotect {

// The key file in use: by default in the user's configuration folder; tests point it elsewhere.
String KeyFile();
void SetKeyFile(const String& path);
// The account that must own the key file: the running one, unless a test names another.
void SetKeyOwnerForTests(int uid);

// What the key file is. Only a usable key is ever read: a file of exactly the key's length,
// owned by the running account, that no one else may read or write. One that others may read
// (group or other bits, or owned by another account) is exposed: what it protected may have
// been read. Any other file (cut, empty, a link, not a file, unreadable) is unusable.
enum class KeyState { Usable, Missing, Exposed, Unusable };
KeyState CheckKey();

// Encrypts data; the result holds nonce, ciphertext and tag. Creates the key file (mode 0600) on
// first use, whole or not at all; an exposed or unusable key file is replaced by a new key the
// same way. Raises EInOutError, naming the key file and why, when no key can be made there.
std::vector<unsigned char> Protect(const String& data);
// The data back, or nothing when the key is missing, exposed, unusable or another, or the bytes
// were altered; key (if given) tells the key file's state.
std::optional<String> Unprotect(const std::vector<unsigned char>& blob, KeyState* key = nullptr);
// Puts a new private key in place of an exposed or unusable key file (not of a folder); false
// when that cannot be done. A usable or missing key is left as it is.
bool ReplaceKey();

String ToHex(const std::vector<unsigned char>& bytes);
// Hex digits (either case) back to bytes; nothing for an odd length or a non-hex character.
std::optional<std::vector<unsigned char>> FromHex(const String& hex);

}
