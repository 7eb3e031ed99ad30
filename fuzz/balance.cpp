// The balance file: every trim it yields lies in its range.
#include "fuzz/support/FuzzSupport.h"
#include "style/StyleBalanceFile.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Through the file and its loader, as a style load reads it.
    Corvi::fuzz::writeInput(data, size, Corvi::StyleBalanceFile::kFileName);
    Corvi::StyleBalanceFile balance;
    balance.load();
    auto inRange = [](float db) {
        return std::isfinite(db) && db >= Corvi::StyleBalanceFile::kMinTrimDb &&
               db <= Corvi::StyleBalanceFile::kMaxTrimDb;
    };
    for (int p = 0; p < Corvi::StyleBalanceFile::kGmPrograms; ++p)
        if (! inRange(balance.gmTrimDb(p)))
            Corvi::fuzz::fail("a program trim outside its range");
    for (int r = 0; r < Corvi::StyleBalanceFile::kRoleIds; ++r)
        if (! inRange(balance.roleTrimDb(r)))
            Corvi::fuzz::fail("a role trim outside its range");
    const auto gain = balance.roleGainFunction();
    for (int r = 0; r < Corvi::StyleBalanceFile::kRoleIds; ++r)
        if (! std::isfinite(gain(r)) || gain(r) < 0.0f)
            Corvi::fuzz::fail("a role gain that is not a gain");
    return 0;
}
