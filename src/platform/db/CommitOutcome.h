#pragma once

#include "platform/db/Error.h"

#include <span>

namespace db {

// Where a write's work becomes permanent: its transaction's COMMIT, or the
// write itself when it runs outside a transaction (the server commits it on
// its own, and on a Galera node replicates it then).
enum class CommitPoint { Commit, Autocommit };

// One error the client can receive at a commit point, with what the server
// guarantees about the work then: Refused or NotSent when nothing of it was
// written, Unknown when the server cannot promise that (it may be written,
// on this server or, on a cluster, on the others).
struct CommitFailure
{
    unsigned number;
    Error::Outcome atCommit;
    Error::Outcome atAutocommit;
    const char *why; // what happened, and whose behaviour says so
};

// Every error the table knows, for support and the tests.
std::span<const CommitFailure> commitFailures();

// The outcome of a commit point that failed with this error. Not in the
// table: at a COMMIT nothing is promised (Unknown); at a write outside a
// transaction the error came from the statement itself, before its commit
// (a duplicate key, a value too long, a missing table): nothing was written.
Error::Outcome commitOutcome(unsigned number, CommitPoint point);

} // namespace db
