#pragma once
// How long work tells its caller how far it is, and learns whether to go on.
//
// The callback runs on the thread that does the work (often a worker), between two steps;
// it must not wait for the window or run its event loop. Returning false stops the work
// at that step: the caller then gets no result (or a partial one, as the function says).

#include <cstddef>
#include <functional>

namespace vlm {

using KeepGoing = std::function<bool(std::size_t done, std::size_t total)>;

} // namespace vlm
