// Combines lambdas into one visitor for std::visit over the package field table.
#pragma once

namespace show {

template <class... Ts> struct TOverloaded : Ts... { using Ts::operator()...; };
template <class... Ts> TOverloaded(Ts...) -> TOverloaded<Ts...>;

}  // namespace show
