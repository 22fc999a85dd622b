#pragma once

namespace db {
class Connection;
}

namespace workstation {

class Settings;

// Gives the connection the account, port, socket, the servers tried after
// sys.txt's (database/hosts), timeouts and link protection of the settings,
// as every station connects (not the first server and the database, which
// come from sys.txt and banco.txt, nor the password, which is tried first
// and second). Throws what the settings throw for a bad value.
void applyConnectionSettings(db::Connection &connection, const Settings &settings);

} // namespace workstation
