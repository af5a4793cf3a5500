/*
 * Converts between bytes and Base64 text through OpenSSL's block functions, trimming their
 * fixed-size output to the real length.
 */
#include "engine/io/Base64.h"

#include <openssl/evp.h>

namespace eng {
namespace {
bool inAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}
bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}
}  // namespace

std::string base64Encode(std::string_view bytes) {
    // Four characters for each started group of three bytes, plus the null that `EVP_EncodeBlock`
    // appends: 5 bytes need 8 + 1. The resize below drops the null.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return out;
}

std::string base64Encode(const std::vector<std::uint8_t>& bytes) {
    return base64Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<std::uint8_t> base64Decode(std::string_view text) {
    // Keep the valid prefix, then let the library decode it in whole groups of four.
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (isSpace(c))
            continue;
        // "=" is outside the alphabet too, so padding ends the loop and is rebuilt below from the
        // length.
        if (!inAlphabet(c))
            break;
        clean.push_back(c);
    }
    std::size_t tail = clean.size() % 4;
    if (tail == 1)
        clean.pop_back();  // six bits make no byte
    std::size_t padding = tail == 2 ? 2 : tail == 3 ? 1 : 0;
    clean.append(padding, '=');
    std::vector<std::uint8_t> out(clean.size() / 4 * 3);
    int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                                  static_cast<int>(clean.size()));
    if (written < 0)
        return {};
    // The decoder counts padding as zero bytes. "TQ" becomes "TQ==", which decodes to 3 bytes, and
    // taking off 2 leaves the one real byte.
    out.resize(static_cast<std::size_t>(written) - padding);
    return out;
}

}  // namespace eng
