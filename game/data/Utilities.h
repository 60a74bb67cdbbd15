// The salted digest that ties a stored amount to this build's secret salt, so an amount edited by
// hand in the saved settings is found out.
#pragma once

#include <string>
#include <string_view>

namespace game
{
struct Utilities
{
    // The saved-settings key under which the money's check hash is stored.
    inline static const std::string moneyVerifyField = "2sQtVhi5L4";

    // The salt: 10 letters and digits, a build setting (BT_MONEY_SALT).
    static const std::string& randomString();

    // MD5 over the UTF-8 bytes of the text followed by the salt, as 32 lower-case hex digits.
    static std::string Md5Sum(std::string_view strToEncrypt);
    static std::string Md5Sum(std::string_view strToEncrypt, std::string_view salt);
};
} // namespace game
