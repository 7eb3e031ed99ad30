#pragma once

#include <cstddef>

namespace Corvi
{
// Whether bytes in the framework's binary value-tree encoding can be handed
// to its reader safely: every count and length it would act on fits in the
// bytes that remain, and trees and arrays nest no deeper than kMaxNesting.
// The reader itself sizes storage from such counts before it reads them, so
// a damaged file could otherwise ask for gigabytes or recurse without end.
bool isSafeTreeStream(const void* data, size_t size);

inline constexpr int kMaxTreeNesting = 64;
} // namespace Corvi
