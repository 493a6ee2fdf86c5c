// What the parser's tests read a written movie back with: the parsed movie
// (a test fails by exception when the bytes do not parse) and a character of
// it by id and kind.
#pragma once

#include "swf/Parser.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <variant>

namespace show::swf::test {

inline Movie ParseOk(std::span<const uint8_t> bytes, const ParseOptions& options = {})
{
    ParseResult result = ParseMovie(bytes, options);
    if (!result.movie) throw std::runtime_error(result.error);
    return std::move(*result.movie);
}

// The character `id` as a `T`; null when there is none of that kind.
template <typename T>
const T* FindCharacter(const Movie& movie, uint16_t id)
{
    const Character* character = movie.Find(id);
    return character != nullptr ? std::get_if<T>(character) : nullptr;
}

}  // namespace show::swf::test
