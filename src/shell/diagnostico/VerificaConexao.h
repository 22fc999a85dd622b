#pragma once

#include <memory>

namespace db {
class Connection;
}

namespace workstation {
class Settings;
}

namespace diagnostico {

class Relatorio;
struct Destino;

// Opens the connection as a station does (the same settings, the first
// password and then the second) but without the main window's after-connect
// work, so that nothing is written; says what it obtained: the account, the
// link's protection asked for and obtained, the server's version, whether it
// is a cluster node, and how long the opening took. Null when it could not
// be opened (the report says why and what to do).
std::unique_ptr<db::Connection> verificaConexao(
    Relatorio &relatorio, const workstation::Settings &settings, const Destino &destino);

} // namespace diagnostico
