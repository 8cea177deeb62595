#pragma once
// File names made from server URLs. A name taken from a URL can never leave the folder it
// is put in: only the raw last path segment is used (query and fragment dropped, nothing
// decoded), characters outside [A-Za-z0-9._-] become "_", names made only of dots are
// neutralised and long names are cut.
#include <cstdint>
#include <string>
#include <string_view>

namespace Vantor::Assets {

// The last path segment of the URL as a safe file name ("_" when nothing usable is left).
std::string UrlFileName(std::string_view url);
// That file name without its extension (cut before its last dot), safe and possibly empty.
std::string UrlFileStem(std::string_view url);

// The stable 32-bit string hash of the URL: over its UTF-16 code units in pairs, h1 = h2 =
// 5381, h = h * 33 XOR unit, result h1 + h2 * 1566083941, wrapping. The same on every run
// and machine.
int32_t StableStringHash(std::string_view text);
// Its absolute value, exact also for INT32_MIN (2147483648).
uint32_t AbsoluteHash(int32_t hash);

}  // namespace Vantor::Assets
