#pragma once

#include "data/connection.h"
#include "data/sql_statement.h"

// Runs the writes as one transaction of the connection: committed when they finish, rolled
// back (and the error passed on) when one of them throws.
template <typename Writes>
void InTransaction(TConnection &connection, Writes writes)
{
    connection.beginTransaction();
    try {
        writes();
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
}

// Runs the writes as one unit inside the transaction the connection has open: a savepoint
// released when they finish, rolled back to (and the error passed on) when one of them throws,
// so the transaction's other writes stay.
template <typename Writes>
void InSavepoint(TConnection &connection, Writes writes)
{
    RunCommand(connection.database(), QStringLiteral("SAVEPOINT unit"));
    try {
        writes();
        RunCommand(connection.database(), QStringLiteral("RELEASE unit"));
    } catch (...) {
        RunCommand(connection.database(), QStringLiteral("ROLLBACK TO unit"));
        RunCommand(connection.database(), QStringLiteral("RELEASE unit"));
        throw;
    }
}

