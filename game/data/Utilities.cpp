#include "game/data/Utilities.h"

#include <openssl/evp.h>

#include <memory>

#ifndef BT_MONEY_SALT
#error "BT_MONEY_SALT (the wallet's salt) is set by the build"
#endif

namespace game
{
const std::string& Utilities::randomString()
{
    static const std::string salt = BT_MONEY_SALT;
    return salt;
}

std::string Utilities::Md5Sum(std::string_view strToEncrypt) { return Md5Sum(strToEncrypt, randomString()); }

std::string Utilities::Md5Sum(std::string_view strToEncrypt, std::string_view salt)
{
    // Our strings already hold UTF-8, so the bytes are hashed as they are.
    const std::string text = std::string(strToEncrypt) + std::string(salt);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), text.data(), text.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
    {
        return {}; // never equal to a stored hash: the balance then resets, as for a mismatch
    }
    static const char* const HEX = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (unsigned int i = 0; i < length; ++i)
    {
        out.push_back(HEX[digest[i] >> 4]);
        out.push_back(HEX[digest[i] & 0x0f]);
    }
    return out;
}
} // namespace game
