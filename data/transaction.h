#pragma once

#include "data/connection.h"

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
