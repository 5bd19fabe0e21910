#pragma once

#include <string>
#include <vector>

namespace Tollvane::Server {

// PostgreSQL array literals, for passing many values as one parameter.
class PostgresArray
{
public:
    // Each element quoted, so it reads as text[] or, cast, as a numeric array.
    static std::string of(const std::vector<std::string> &values);
};

} // namespace Tollvane::Server
