/*
 * Turns bytes into lowercase hex, two digits each; the digest and the random text both end in that
 * step.
 */
#include "devserver/Digest.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

namespace velto::devserver {

std::string HexOf(const unsigned char* bytes, size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (size_t k = 0; k < n; ++k) {
        // High four bits first: 0xAF gives "a", then "f".
        out += kDigits[bytes[k] >> 4];
        out += kDigits[bytes[k] & 15];
    }
    return out;
}

std::string Sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    return HexOf(digest, length);
}

std::string RandomHex(size_t bytes) {
    std::vector<unsigned char> random(bytes);
    // Only 1 means success; otherwise the buffer may still hold its initial zeros, which must not
    // pass as random.
    if (RAND_bytes(random.data(), static_cast<int>(bytes)) != 1) return {};
    return HexOf(random.data(), bytes);
}

}  // namespace velto::devserver
