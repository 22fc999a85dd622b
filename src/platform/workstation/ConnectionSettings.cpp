/*
 * Copies the account, port, socket, extra servers, three timeouts and TLS options from the
 * settings onto a database connection.
 */
#include "platform/workstation/ConnectionSettings.h"

#include "platform/db/Connection.h"
#include "platform/workstation/Settings.h"

namespace workstation {

void applyConnectionSettings(db::Connection &connection, const Settings &settings)
{
    connection.setUserName(settings.databaseUser());
    connection.setPort(settings.databasePort());
    connection.setSocket(settings.databaseSocket());
    connection.setOtherServers(settings.databaseHosts());
    // The setters run in order, so if a getter throws, the ones before it have already changed the
    // connection.
    connection.setTimeouts(
        settings.connectTimeoutSeconds(), settings.readTimeoutSeconds(), settings.writeTimeoutSeconds());
    connection.setTls(settings.databaseTls());
}

} // namespace workstation
