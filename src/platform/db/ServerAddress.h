#pragma once

#include <QString>

namespace db {

// A server a connection may open: a host name or address and a port (0:
// the connection's own port).
struct ServerAddress
{
    QString host;
    unsigned port = 0;

    friend bool operator==(const ServerAddress &, const ServerAddress &) = default;
};

} // namespace db
