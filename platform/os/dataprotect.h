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

// Encrypts data; the result holds nonce, ciphertext and tag. Creates the key file (mode 0600) on
// first use, whole or not at all. Raises EInOutError when no key can be made or the key file
// there cannot be read (empty, short, not a file); such a file is left as it is.
std::vector<unsigned char> Protect(const String& data);
// The data back, or nothing when the key is missing or another, or the bytes were altered.
std::optional<String> Unprotect(const std::vector<unsigned char>& blob);

String ToHex(const std::vector<unsigned char>& bytes);
// Hex digits (either case) back to bytes; nothing for an odd length or a non-hex character.
std::optional<std::vector<unsigned char>> FromHex(const String& hex);

}
