#pragma once
// Hex texts and SHA-256 digests for the backend's tokens: only a token's digest is ever stored.

#include <cstddef>
#include <string>

namespace velto::devserver {

std::string HexOf(const unsigned char* bytes, size_t n);
std::string Sha256Hex(const std::string& text);
// `bytes` random bytes from OpenSSL as hex; empty when no random source answers.
std::string RandomHex(size_t bytes);

}  // namespace velto::devserver
