#pragma once
// Base64 with the standard alphabet and "=" padding.

#include <cstdint>
#include <vector>

#include "base/TString.h"

// Characters needed for n bytes (no terminating zero).
int Base64Length(int n);
// Writes Base64Length(n) characters to out (no terminating zero).
void Base64Encode(const uint8_t* data, int n, char* out);
TString Base64Encode(const uint8_t* data, int n);

// Decodes text through a table. A text whose length is not a multiple of 4
// counts as completed with "="; each "=" ending the last group (at most two)
// drops one byte. Any other character outside the alphabet, or a "="
// anywhere else, makes the whole text invalid: false and an empty result.
bool Base64Decode(const char* text, int length, std::vector<uint8_t>* out);
