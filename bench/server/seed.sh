#!/usr/bin/env bash
# Fills a server's SQLite database (made by the server, then stopped) with
# COUNT submissions spread over every state and price and over two years
# (twice the weeks the pages show), and its per-state, per-price and weekly
# counts consistently, in one transaction.
# Usage: seed.sh DATABASE COUNT STATES_HEADER
set -euo pipefail
database=$1
count=$2
states_header=$3

values=$(sed -n 's/^    "\(.*\)",$/("\1")/p' "$states_header" | paste -sd, -)
sqlite3 "$database" >/dev/null <<SQL
PRAGMA synchronous=OFF;
BEGIN;
CREATE TEMP TABLE states (name TEXT);
INSERT INTO states VALUES $values;
CREATE TEMP TABLE numbered AS SELECT row_number() OVER () - 1 AS i, name FROM states;
INSERT INTO submissions (cents, state, submitted_at)
    WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x + 1 < $count)
    SELECT 100 + ((x / 51) * 7919) % 201, name, 1700000000 + x * (2 * 365 * 86400) / $count
    FROM n JOIN numbered ON numbered.i = n.x % 51;
DELETE FROM price_counts;
INSERT INTO price_counts (state, cents, count)
    SELECT state, cents, COUNT(*) FROM submissions GROUP BY state, cents;
DELETE FROM weekly_counts;
INSERT INTO weekly_counts (week_start, state, cents, count)
    SELECT (submitted_at + 259200) / 604800 * 604800 - 259200 AS week, state, cents, COUNT(*)
    FROM submissions GROUP BY week, state, cents;
COMMIT;
PRAGMA wal_checkpoint(TRUNCATE);
SQL
