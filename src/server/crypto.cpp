/*
 * Wraps OpenSSL's random generator and its SHA-256, turning a failure of either into an exception,
 * so callers never receive a partial result.
 */
#include "server/crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace rummy::server {

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> random(bytes);
    if (RAND_bytes(random.data(), static_cast<int>(bytes)) != 1) {
        throw std::runtime_error("the system's random generator failed");
    }
    static constexpr std::string_view DIGITS = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes * 2);
    for (const unsigned char byte : random) {
        // The high half of the byte comes first, so 0x3F becomes "3F" and the text is twice as
        // long as the byte count.
        text += DIGITS[byte >> 4];
        text += DIGITS[byte & 0xF];
    }
    return text;
}

Digest sha256(std::string_view text) {
    Digest digest{};
    unsigned int length = 0;
    // Hashes by length, so zero bytes inside the text count too.
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != digest.size()) {
        throw std::runtime_error("SHA-256 failed");
    }
    return digest;
}

} // namespace rummy::server
