/*
 * Builds a PostgreSQL array literal with each element in double quotes and its quotes and
 * backslashes escaped: a"b and c give {"a\"b","c"}, and no values give {}.
 */
#include "server/store/postgres/postgres_array.h"

namespace Tollvane::Server {

std::string PostgresArray::of(const std::vector<std::string> &values)
{
    std::string literal = "{";
    for (const auto &value : values) {
        if (literal.size() > 1) {
            literal += ',';
        }
        literal += '"';
        for (const char c : value) {
            if (c == '"' || c == '\\') {
                literal += '\\';
            }
            literal += c;
        }
        literal += '"';
    }
    literal += '}';
    return literal;
}

} // namespace Tollvane::Server
