#pragma once

#include "common/states.h"
#include "server/store/submission_store.h"

#include <future>
#include <string_view>

// What the storage suites ask of any store and of either engine's tables.
namespace StoreChecks {

using Tollvane::Server::Submission;
using Tollvane::Server::SubmissionStore;

// The index of a state the test names (one of the list).
inline std::size_t stateOf(std::string_view name)
{
    return Tollvane::stateIndex(name).value();
}

// Submits and waits for the store's answer.
inline SubmissionStore::Outcome submitAndWait(SubmissionStore &store, Submission submission)
{
    std::promise<SubmissionStore::Outcome> outcome;
    store.submit(std::move(submission),
        [&outcome](SubmissionStore::Outcome result) { outcome.set_value(result); });
    return outcome.get_future().get();
}

// Rows of price_counts and of weekly_counts (summed over PostgreSQL's
// stripes) that differ from counting the kept submissions; the same SQL on
// both engines. Weeks begin on Mondays, 00:00 UTC.
inline constexpr const char *CountMismatches
    = "SELECT (SELECT COUNT(*) FROM ("
      " SELECT * FROM (SELECT state, cents, COUNT(*) FROM submissions GROUP BY state, cents"
      "  EXCEPT SELECT state, cents, SUM(count) FROM price_counts GROUP BY state, cents) AS a"
      " UNION ALL"
      " SELECT * FROM (SELECT state, cents, SUM(count) FROM price_counts GROUP BY state, cents"
      "  EXCEPT SELECT state, cents, COUNT(*) FROM submissions GROUP BY state, cents) AS b) AS d)"
      " + (SELECT COUNT(*) FROM ("
      " SELECT * FROM (SELECT (submitted_at + 259200) / 604800 * 604800 - 259200 AS week,"
      "  state, cents, COUNT(*)"
      "  FROM submissions GROUP BY week, state, cents"
      "  EXCEPT SELECT week_start, state, cents, SUM(count) FROM weekly_counts"
      "  GROUP BY week_start, state, cents) AS e"
      " UNION ALL"
      " SELECT * FROM (SELECT week_start, state, cents, SUM(count) FROM weekly_counts"
      "  GROUP BY week_start, state, cents"
      "  EXCEPT SELECT (submitted_at + 259200) / 604800 * 604800 - 259200 AS week,"
      "  state, cents, COUNT(*)"
      "  FROM submissions GROUP BY week, state, cents) AS f) AS g)";
inline constexpr const char *KeptCount = "SELECT COUNT(*) FROM submissions";

} // namespace StoreChecks
