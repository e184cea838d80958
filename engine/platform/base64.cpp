/*
 * Turns bytes into Base64 text and back through look-up tables computed at compile time. Both
 * encoding overloads and the append form end in EncodeAppend, which emits two symbols per look-up.
 * Decoding goes one symbol at a time through the inverse table and gives up at the first sign of
 * text the encoder could not have written. The tables are constant and nothing else is shared, so
 * calls need no order.
 */
#include "engine/platform/base64.h"

#include <array>

namespace engine {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t INVALID = -1;

// Inverse of ALPHABET with an entry for every byte value, so an unsigned char can index it without
// a range check: 'A' gives 0, 'a' gives 26, '/' gives 63, and '=' stays INVALID.
constexpr std::array<int8_t, 256> MakeDecodeTable() {
    std::array<int8_t, 256> table{};
    for (auto& entry : table) {
        entry = INVALID;
    }
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(ALPHABET[i])] = static_cast<int8_t>(i);
    }
    return table;
}

constexpr std::array<int8_t, 256> DECODE = MakeDecodeTable();

// Two symbols per 12 bits, so a group of three bytes is two look-ups.
constexpr std::array<uint16_t, 4096> MakePairTable() {
    std::array<uint16_t, 4096> table{};
    for (size_t i = 0; i < table.size(); ++i) {
        // Byte order of the two symbols in memory: first, then second.
        const auto first = static_cast<uint16_t>(static_cast<unsigned char>(ALPHABET[i >> 6]));
        const auto second = static_cast<uint16_t>(static_cast<unsigned char>(ALPHABET[i & 63]));
        // The first symbol sits in the low byte: index 1 is 'A' (0x41) then 'B' (0x42), stored as
        // 0x4241. EncodeAppend takes it apart with shifts in the same order, so the two must
        // change together.
        table[i] = static_cast<uint16_t>(first | (second << 8));
    }
    return table;
}

constexpr std::array<uint16_t, 4096> PAIRS = MakePairTable();

// Encodes through a stack buffer a chunk at a time, so the text grows by
// plain appends and is never zero-filled first.
void EncodeAppend(std::string& out, const unsigned char* data, size_t size) {
    out.reserve(out.size() + (size + 2) / 3 * 4);
    char chunk[1024];
    size_t used = 0;
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const uint32_t group = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        // For "Man" the group is 0x4D616E: the upper 12 bits, 0x4D6, give "TW" and the lower 12,
        // 0x16E, give "Fu".
        const uint16_t high = PAIRS[group >> 12];
        const uint16_t low = PAIRS[group & 0xFFF];
        chunk[used] = static_cast<char>(high & 0xFF);
        chunk[used + 1] = static_cast<char>(high >> 8);
        chunk[used + 2] = static_cast<char>(low & 0xFF);
        chunk[used + 3] = static_cast<char>(low >> 8);
        used += 4;
        // The buffer size is a multiple of 4, so `used` lands exactly on it; a size that is not
        // would let the writes run past the end.
        if (used == sizeof chunk) {
            out.append(chunk, used);
            used = 0;
        }
    }
    out.append(chunk, used);
    const size_t rest = size - i;
    // A lone byte fills one symbol and two bits of the next, the other four bits being zero: "M"
    // becomes "TQ==".
    if (rest == 1) {
        const uint32_t group = uint32_t{data[i]} << 16;
        out += ALPHABET[(group >> 18) & 63];
        out += ALPHABET[(group >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const uint32_t group = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8);
        out += ALPHABET[(group >> 18) & 63];
        out += ALPHABET[(group >> 12) & 63];
        out += ALPHABET[(group >> 6) & 63];
        out += '=';
    }
}

std::string Encode(const unsigned char* data, size_t size) {
    std::string out;
    EncodeAppend(out, data, size);
    return out;
}

} // namespace

std::string Base64Encode(std::string_view bytes) {
    return Encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string Base64Encode(std::span<const uint8_t> bytes) { return Encode(bytes.data(), bytes.size()); }

void Base64Append(std::string& out, std::string_view bytes) {
    EncodeAppend(out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    // Counts two '=' at most; in "====" the first one is still looked up as a symbol and refused.
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    }
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const size_t symbols = last ? 4 - padding : 4;
        uint32_t group = 0;
        for (size_t j = 0; j < 4; ++j) {
            int8_t value = 0;
            if (j < symbols) {
                value = DECODE[static_cast<unsigned char>(text[i + j])];
                if (value == INVALID) {
                    return std::nullopt;  // also catches '=' anywhere but the end
                }
            }
            // Padded places shift in zeros, so the bytes sit at the same bit positions in a short
            // group as in a full one.
            group = (group << 6) | static_cast<uint32_t>(value);
        }
        out += static_cast<char>((group >> 16) & 0xFF);
        // Two symbols carry 12 bits, one byte and four spare bits: "TQ==" gives "M", while "TR=="
        // has a spare bit set and is refused.
        if (symbols >= 3) {
            out += static_cast<char>((group >> 8) & 0xFF);
        } else if ((group & 0xFFFF) != 0) {
            return std::nullopt;  // bits the encoder would have left zero
        }
        if (symbols == 4) {
            out += static_cast<char>(group & 0xFF);
        } else if (symbols == 3 && (group & 0xFF) != 0) {
            return std::nullopt;
        }
    }
    return out;
}

} // namespace engine
