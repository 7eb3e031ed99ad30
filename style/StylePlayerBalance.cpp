/*
 * Loads the balance file and hands its role gain function to the engine, then stores the trim per
 * program before reapplying the element trims.
 */
#include "style/StyleBalanceFile.h"
#include "style/StylePlayer.h"

namespace Corvi
{
void StylePlayer::reloadBalanceFile()
{
    StyleBalanceFile balance;
    balance.load();
    engine.setBalanceRoleGainFn(balance.roleGainFunction());
    for (int p = 0; p < kPrograms; ++p)
        programTrimDb[static_cast<size_t>(p)] = balance.gmTrimDb(p);
    for (int e = 0; e < kElements; ++e)
        applyBalanceTrim(e, stylePreset[static_cast<size_t>(e)].load());
}
} // namespace Corvi
