#pragma once

#include <memory>
#include <vector>

// The engine's container for objects shared between owners: a vector of shared pointers.
template <typename ElementType>
using ObjectArray = std::vector<std::shared_ptr<ElementType>>;
