#pragma once
// The digest that names bundle cache entries.
#include <string>

// SHA-1 of the bytes as 40 lower-case hexadecimal digits; "" when the
// digest cannot be computed.
std::string GenerateHash(const unsigned char* data, unsigned long length);
