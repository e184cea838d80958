#pragma once
// Base64 in the standard alphabet (A-Z a-z 0-9 + /) with '=' padding.
//
// Decoding is strict and is the exact inverse of encoding: the length must
// be a multiple of 4, only alphabet characters may appear, '=' only as the
// last one or two characters, and the unused low bits of the last group must
// be zero. Whitespace, line breaks, missing padding and the URL-safe
// alphabet are all refused (nullopt). Every text this system stores or
// signs is produced by Base64Encode, so nothing legitimate is refused, and a
// damaged value is noticed instead of being decoded into different bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

std::string Base64Encode(std::string_view bytes);
std::string Base64Encode(std::span<const uint8_t> bytes);
// Appends the encoding of `bytes` to `out`.
void Base64Append(std::string& out, std::string_view bytes);
std::optional<std::string> Base64Decode(std::string_view text);

} // namespace engine
